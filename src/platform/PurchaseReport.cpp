// The purchase report: thread hand-over, the ignored amounts, saturating credit and saving.
#include "platform/PurchaseReport.h"

#include <mutex>
#include <thread>
#include <vector>

#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

struct Queue {
  std::mutex mutex;
  std::vector<int> reports;    // guarded by mutex
  std::thread::id gameThread;  // guarded by mutex; default id = none attached
  int hook = 0;                // the director's frame hook, game thread only
};

Queue& queue() {
  static Queue q;
  return q;
}

PurchaseReceiver& receiver() {
  static PurchaseReceiver r;
  return r;
}

// Game thread only. While a frame's queued reports are applied, their credits are written and
// saved together once at the end: thousands of reports are one flush, not thousands.
struct Batch {
  bool open = false;
  bool unsaved = false;
};
Batch& batch() {
  static Batch b;
  return b;
}

void drainQueue() {
  std::vector<int> reports;
  {
    std::lock_guard<std::mutex> lock(queue().mutex);
    reports.swap(queue().reports);
  }
  if (reports.empty()) return;
  batch().open = true;
  for (int diamonds : reports) applyPurchaseReport(diamonds);
  batch().open = false;
  if (batch().unsaved) saveProfile({PKey::Diamonds});
  batch().unsaved = false;
}

}  // namespace

void setPurchaseReceiver(PurchaseReceiver r) {
  receiver() = std::move(r);
}

void deliverPurchaseReport(int diamonds) {
  {
    std::lock_guard<std::mutex> lock(queue().mutex);
    if (queue().gameThread != std::this_thread::get_id()) {
      queue().reports.push_back(diamonds);
      return;
    }
  }
  applyPurchaseReport(diamonds);
}

void applyPurchaseReport(int diamonds) {
  if (diamonds <= 0) {
    engine::log("Purchase report of %d diamonds ignored", diamonds);
    return;
  }
  if (receiver() && receiver()(diamonds)) return;
  creditDiamonds(diamonds);
}

void creditDiamonds(int amount) {
  sat::addTo(g_iDiamonds, amount);
  if (batch().open) {
    batch().unsaved = true;  // saved with the rest of this frame's reports
    return;
  }
  saveProfile({PKey::Diamonds});
}

void attachGameThread() {
  Queue& q = queue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.gameThread = std::this_thread::get_id();
  }
  if (!q.hook) q.hook = engine::Director::instance().addFrameHook([](double) { drainQueue(); });
}

void detachGameThread() {
  Queue& q = queue();
  if (q.hook) engine::Director::instance().removeFrameHook(q.hook);
  q.hook = 0;
  std::lock_guard<std::mutex> lock(q.mutex);
  q.gameThread = std::thread::id();
}

bool onGameThread() {
  std::lock_guard<std::mutex> lock(queue().mutex);
  return queue().gameThread == std::this_thread::get_id();
}

int queuedPurchaseReports() {
  std::lock_guard<std::mutex> lock(queue().mutex);
  return static_cast<int>(queue().reports.size());
}
