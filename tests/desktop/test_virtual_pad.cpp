// A game pad that SDL attaches as a virtual joystick, through the real input translator: plugged
// in and opened, buttons and the d-pad as game keys, the stick with its dead zone, pulled out with
// everything it held let go; and a battle flown with it, recorded, replayed to the same dump.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "app/StateDump.h"
#include "desktop/InputDelivery.h"
#include "desktop/InputTranslator.h"
#include "support/game/ScreenFixture.h"

namespace {

using desktop::InputEvent;
using engine::Key;

constexpr engine::Size kWindow{512, 768};

// One virtual pad with the game controller's buttons and axes, driven by the test.
class VirtualPad {
 public:
  VirtualPad() {
    // The offscreen window never has the keyboard focus, and SDL holds back pad events from an
    // unfocused window unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() {
    unplug();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  bool ok() const { return joystick_ != nullptr; }
  SDL_JoystickID instance() const { return SDL_JoystickInstanceID(joystick_); }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis a, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
  }
  void unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// Every game event SDL has queued, as the host's event loop sees it.
std::vector<InputEvent> pump(desktop::InputTranslator& t) {
  SDL_JoystickUpdate();
  std::vector<InputEvent> out;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    for (const InputEvent& ev : t.translate(e, kWindow))
      if (ev.kind != InputEvent::kBackground && ev.kind != InputEvent::kForeground)
        out.push_back(ev);
  return out;
}

InputEvent down(Key k) {
  return InputEvent::keyEvent(k, true);
}
InputEvent up(Key k) {
  return InputEvent::keyEvent(k, false);
}

}  // namespace

namespace desktop {
void PrintTo(const InputEvent& e, std::ostream* os);  // test_input_translator.cpp: replay lines
}  // namespace desktop

namespace {

class VirtualPadTest : public testing_support::ScreenFixture {};

TEST_F(VirtualPadTest, APluggedInPadGivesGameKeysAndStickSteeringAndLetsGoWhenPulledOut) {
  desktop::InputTranslator t;
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  EXPECT_TRUE(pump(t).empty());
  EXPECT_EQ(t.openPads(), 1);

  const struct {
    std::function<void()> act;
    std::vector<InputEvent> expected;
  } steps[] = {
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_A, true); }, {down(Key::Press)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_A, false); }, {up(Key::Press)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_START, true); }, {down(Key::Pause)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_START, false); }, {up(Key::Pause)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_B, true); }, {down(Key::Back)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_B, false); }, {up(Key::Back)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_X, true); }, {}},  // not bound
      {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 6000); }, {}},  // inside the dead zone
      {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, {InputEvent::stickEvent(1, 0)}},
      {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); },  // SDL's y is down
       {InputEvent::stickEvent(0.70710677f, -0.70710677f)}},
      {[&] { pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767); }, {}},  // the other stick
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }, {down(Key::Right)}},
      {[&] { pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }, {down(Key::Up)}},
  };
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(i++);
    s.act();
    std::vector<InputEvent> got = pump(t);
    ASSERT_EQ(got.size(), s.expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].kind, s.expected[k].kind);
      EXPECT_EQ(got[k].key, s.expected[k].key);
      EXPECT_EQ(got[k].pressed, s.expected[k].pressed);
      EXPECT_NEAR(got[k].x, s.expected[k].x, 1e-5);
      EXPECT_NEAR(got[k].y, s.expected[k].y, 1e-5);
    }
  }
  // Pulled out with the d-pad held and the stick pushed: SDL lets go of them first.
  pad.unplug();
  const std::vector<InputEvent> gone = pump(t);
  EXPECT_EQ(t.openPads(), 0);
  auto lastStick = std::find_if(gone.rbegin(), gone.rend(),
                                [](const InputEvent& e) { return e.kind == InputEvent::kStick; });
  ASSERT_NE(lastStick, gone.rend());
  EXPECT_EQ(*lastStick, InputEvent::stickEvent(0, 0));
  for (Key k : {Key::Right, Key::Up})
    EXPECT_NE(std::find(gone.begin(), gone.end(), up(k)), gone.end()) << desktop::keyName(k);
}

SDL_Event padEvent(Uint32 type, SDL_JoystickID which) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_CONTROLLERAXISMOTION)
    e.caxis.which = which;
  else if (type == SDL_CONTROLLERDEVICEREMOVED)
    e.cdevice.which = which;
  else
    e.cbutton.which = which;
  return e;
}

// A pad that vanishes without letting go first (SDL does not always get to): the translator
// releases what it held itself.
TEST_F(VirtualPadTest, APadGoneWhileHoldingLetsGoOfEverything) {
  desktop::InputTranslator t;
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pump(t);
  ASSERT_EQ(t.openPads(), 1);
  SDL_Event left = padEvent(SDL_CONTROLLERBUTTONDOWN, pad.instance());
  left.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  SDL_Event a = padEvent(SDL_CONTROLLERBUTTONDOWN, pad.instance());
  a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  SDL_Event stick = padEvent(SDL_CONTROLLERAXISMOTION, pad.instance());
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  stick.caxis.value = -32768;
  EXPECT_EQ(t.translate(left, kWindow), (std::vector<InputEvent>{down(Key::Left)}));
  EXPECT_EQ(t.translate(a, kWindow), (std::vector<InputEvent>{down(Key::Press)}));
  EXPECT_EQ(t.translate(stick, kWindow), (std::vector<InputEvent>{InputEvent::stickEvent(0, 1)}));
  EXPECT_EQ(t.translate(padEvent(SDL_CONTROLLERDEVICEREMOVED, pad.instance()), kWindow),
            (std::vector<InputEvent>{up(Key::Press), up(Key::Left), InputEvent::stickEvent(0, 0)}));
  EXPECT_EQ(t.openPads(), 0);
  // What the vanished pad still reports is nobody's.
  EXPECT_TRUE(t.translate(left, kWindow).empty());
}

// The pad's script for a battle: frame -> what the pad does then.
using Script = std::map<int, std::function<void(VirtualPad&)>>;

TEST_F(VirtualPadTest, ABattleFlownWithThePadReplaysFromItsRecordingToTheSameDump) {
  constexpr int kFrames = 420;
  char path[] = "/tmp/vornix-pad-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);

  const Script script = {
      {30, [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000); }},
      {60, [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTY, -26000); }},
      {90, [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }},
      {120,
       [](VirtualPad& p) {
         p.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
         p.axis(SDL_CONTROLLER_AXIS_LEFTY, 3000);
       }},
      {150, [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }},
      {200, [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false); }},
      {220, [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, true); }},
      {221, [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, false); }},
      {260, [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, true); }},
      {261, [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, false); }},
      {280, [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }},
      {340, [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 1000); }},
  };

  // Played live: the pad's events go to the game and to the recording, frame by frame.
  nlohmann::json live;
  engine::Vec2 start, end;
  {
    BattleScene* b = h->runScreen<BattleScene>();
    ASSERT_NE(b, nullptr);
    start = battle::mainPlanePosition(b->record().pMyPlane);
    VirtualPad pad;
    desktop::InputTranslator t;  // closes its pad before the pad is pulled out
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    engine::TouchTracker touches;
    desktop::ReplayRecorder recorder;
    ASSERT_TRUE(recorder.open(path));
    pump(t);  // plugged in
    for (int frame = 0; frame < kFrames; ++frame) {
      if (auto it = script.find(frame); it != script.end()) it->second(pad);
      for (InputEvent ev : pump(t)) {
        ev.frame = frame;
        if (desktop::deliverToDirector(ev, touches)) recorder.write(ev);
      }
      h->step(1);
    }
    live = dumpGameState(kFrames);
    end = battle::mainPlanePosition(b->record().pMyPlane);
  }
  EXPECT_NE(start, end);  // the pad did fly the plane

  // Replayed: a fresh game gets the recorded events at their frames.
  const desktop::ReplayParse replay = desktop::loadReplayFile(path);
  std::remove(path);
  ASSERT_TRUE(replay.ok()) << replay.error;
  EXPECT_GT(replay.events.size(), 8u);
  h.reset();
  srand48(20261222);
  h = std::make_unique<testing_support::GameHarness>();
  ASSERT_NE(h->runScreen<BattleScene>(), nullptr);
  engine::TouchTracker touches;
  size_t next = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    while (next < replay.events.size() && replay.events[next].frame <= frame)
      desktop::deliverToDirector(replay.events[next++], touches);
    h->step(1);
  }
  EXPECT_EQ(dumpGameState(kFrames), live);
}

}  // namespace
