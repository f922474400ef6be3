// The audio engine: background music and sound effects (MP3) on the host's sound device. Without a
// device or a file it is silent and says so once in the log; it never fails the game.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class Audio {
 public:
  static Audio& instance();
  bool open();      // opens the device; false (silence) without one
  void shutdown();  // stops everything and frees all sounds

  void preloadMusic(const std::string& file);
  void playMusic(const std::string& file, bool loop);
  void pauseMusic();
  void resumeMusic();
  void stopMusic();
  void setMusicVolume(float volume);  // 0..1
  bool isMusicPlaying() const;        // playing and not paused
  const std::string& musicFile() const { return musicFile_; }

  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);
  int playEffect(const std::string& file, bool loop = false);  // returns a channel or -1
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  void setEffectsVolume(float volume);  // 0..1

  // What was asked of the engine, in order ("playEffect sound/explode6.mp3", ...), for tests.
  const std::vector<std::string>& history() const { return history_; }
  void clearHistory() { history_.clear(); }
  void setResourceDir(const std::string& dir) { resourceDir_ = dir; }

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  std::string musicFile_;
  bool musicPaused_ = false;
  bool musicStarted_ = false;
  std::vector<std::string> history_;
  std::string resourceDir_ = "resources";
};

}  // namespace engine
