// Test stand-in for the platform layer's helper class: records each static call.
package org.strato.lib;

import vornixtest.Recorder;

public final class StratoHelper {
  public static void gameServicesSignIn() {
    Recorder.add("StratoHelper.gameServicesSignIn()");
  }

  public static void showLeaderboards() {
    Recorder.add("StratoHelper.showLeaderboards()");
  }

  public static void showAchievements() {
    Recorder.add("StratoHelper.showAchievements()");
  }

  public static void showChartBoostMoreApp() {
    Recorder.add("StratoHelper.showChartBoostMoreApp()");
  }

  public static void showMail() {
    Recorder.add("StratoHelper.showMail()");
  }

  public static void showAdMob() {
    Recorder.add("StratoHelper.showAdMob()");
  }

  public static void showFullAdmob() {
    Recorder.add("StratoHelper.showFullAdmob()");
  }

  public static void hideAdMob() {
    Recorder.add("StratoHelper.hideAdMob()");
  }

  public static void showFacebook() {
    Recorder.add("StratoHelper.showFacebook()");
  }

  public static void showTwitter() {
    Recorder.add("StratoHelper.showTwitter()");
  }

  public static void ShowChartboost() {
    Recorder.add("StratoHelper.ShowChartboost()");
  }

  public static void updateTopScoreLeaderboard(int score) {
    Recorder.add("StratoHelper.updateTopScoreLeaderboard(" + score + ")");
  }

  public static void updateTotalScoreLeaderboard(int score) {
    Recorder.add("StratoHelper.updateTotalScoreLeaderboard(" + score + ")");
  }

  public static void updateAchievement(int a, int b) {
    Recorder.add("StratoHelper.updateAchievement(" + a + "," + b + ")");
  }

  public static void postFB(int a, int b) {
    Recorder.add("StratoHelper.postFB(" + a + "," + b + ")");
  }
}
