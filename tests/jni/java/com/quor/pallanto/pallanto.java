// Test stand-in for the sharing class: records the text it is asked to post.
package com.quor.pallanto;

import vornixtest.Recorder;

public final class pallanto {
  public static void postToTW(String text) {
    Recorder.add("pallanto.postToTW(" + text + ")");
  }
}
