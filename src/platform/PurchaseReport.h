// The purchase report: the platform's word that diamonds were bought, handed to the game thread
// and credited through the shop overlay when one is open, else straight into the profile.
#pragma once

#include <functional>

// Credits `diamonds` through the open shop overlay and returns true, or returns false when no
// overlay is open. The shop overlay registers it at start-up (it lives in a higher layer).
using PurchaseReceiver = std::function<bool(int diamonds)>;
void setPurchaseReceiver(PurchaseReceiver receiver);

// From any thread. On the game thread the report is applied at once; from any other it is queued
// and applied at the start of the next frame, so the scene graph is only touched on its thread.
void deliverPurchaseReport(int diamonds);
// On the game thread: an amount of 0 or less is ignored with a log line; otherwise the receiver
// credits it, or, with no overlay open, the profile is credited and saved.
void applyPurchaseReport(int diamonds);

// g_iDiamonds += amount, held at 2^31 - 1 instead of wrapping; "Diamonds" written and the store
// flushed (once for all the reports queued for one frame).
void creditDiamonds(int amount);

// The calling thread becomes the game thread, and the queue is drained at the start of every
// frame. Called once the director is set up (the host's boot, a test's set-up); detach before the
// director goes away. Reports queued while no thread is attached wait for the next attach.
void attachGameThread();
void detachGameThread();
bool onGameThread();
// Reports waiting for the next frame.
int queuedPurchaseReports();
