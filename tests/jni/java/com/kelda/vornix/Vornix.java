// Test stand-in for the product's platform class: records each static call, and reports
// purchases through the game's native entry from the calling thread or a billing thread.
package com.kelda.vornix;

import vornixtest.Recorder;

public final class Vornix {
  public native void IAPResponse(int diamonds);

  public static void ShowRate() {
    Recorder.add("Vornix.ShowRate()");
  }

  public static void OpenURL(String url) {
    Recorder.add("Vornix.OpenURL(" + url + ") on " + Recorder.threadName());
  }

  public static void onRecieveBuy50Gems() {
    Recorder.add("Vornix.onRecieveBuy50Gems()");
  }

  public static void onRecieveBuy100Gems() {
    Recorder.add("Vornix.onRecieveBuy100Gems()");
  }

  public static void onRecieveBuy220Gems() {
    Recorder.add("Vornix.onRecieveBuy220Gems()");
  }

  public static void onRecieveBuy550Gems() {
    Recorder.add("Vornix.onRecieveBuy550Gems()");
  }

  public static void onRecieveBuy900Gems() {
    Recorder.add("Vornix.onRecieveBuy900Gems()");
  }

  public static void onRecieveBuy1200Gems() {
    Recorder.add("Vornix.onRecieveBuy1200Gems()");
  }

  public static void onRecieveBuy1500Gems() {
    Recorder.add("Vornix.onRecieveBuy1500Gems()");
  }

  public static void onRecieveBuy2000Gems() {
    Recorder.add("Vornix.onRecieveBuy2000Gems()");
  }

  public static void report(int diamonds) {
    new Vornix().IAPResponse(diamonds);
  }

  public static void reportFromBillingThread(int diamonds) throws InterruptedException {
    Thread billing = new Thread(() -> new Vornix().IAPResponse(diamonds), "billing");
    billing.start();
    billing.join();
  }
}
