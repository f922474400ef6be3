// Test stand-in: every static call of the platform classes is written down here, with the
// name of the thread that made it.
package vornixtest;

import java.util.ArrayList;
import java.util.List;

public final class Recorder {
  private static final List<String> calls = new ArrayList<>();

  public static synchronized void add(String call) {
    calls.add(call);
  }

  // The calls so far, one a line, and a fresh start.
  public static synchronized String take() {
    String all = String.join("\n", calls);
    calls.clear();
    return all;
  }

  public static String threadName() {
    return Thread.currentThread().getName();
  }
}
