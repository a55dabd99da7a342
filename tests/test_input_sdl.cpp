// Clicks, taps, gamepads and the settings keys through the real SDL backend, in process on SDL's
// offscreen video driver: SDL events in, the game's own keys out (as the frames read them), and a
// whole round played with a virtual gamepad alone.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "app/winmain.h"
#include "game/choice_layouts.h"
#include "game/state.h"
#include "platform/backend.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "platform/win32.h"
#include "platform/win32_hooks.h"
#include "platform/window_backend.h"
#include "render/click_map.h"
#include "tests/testkit/fixtures.h"

namespace {
constexpr int kGameKeys[] = {VK_RETURN, VK_SPACE, VK_LEFT, VK_RIGHT, '1', '2', '3', '4'};

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// The real backend on the offscreen driver, settings kept in a folder of the test's own.
void use_offscreen_backend(const std::string& config) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("MOKURIN_NO_MESSAGE_BOX", "1", 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // SDL drops a pad's presses while no window has the keyboard, and an offscreen window never
  // gets it.
  ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  backend::select(backend::Kind::real);
}

// A virtual pad laid out as SDL's game controller: button i is SDL_CONTROLLER_BUTTON i, axis 4
// and 5 the triggers (all the way up at -32768).
struct VirtualPad {
  SDL_Joystick* joy = nullptr;
  VirtualPad() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return;
    joy = SDL_JoystickOpen(index);
    for (int a : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) trigger(a, false);
  }
  ~VirtualPad() {
    if (joy) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(joy);
      SDL_JoystickClose(joy);
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  void button(int b, bool down) { SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0); }
  void trigger(int axis, bool down) { SDL_JoystickSetVirtualAxis(joy, axis, down ? 32767 : -32768); }
};

class InputSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    use_offscreen_backend(testkit::temp_dir());
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "test";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "test", "test", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    if (!window_backend::is_open()) GTEST_SKIP() << "SDL's offscreen video driver is not there";
    ShowWindow(hwnd_, 1);
    drain();
  }
  void TearDown() override {
    win::reset_for_tests();
    window_backend::shutdown();
  }
  // Handles everything waiting, as the loop does, then the frame's look at the keys.
  std::set<int> frame() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::set<int> down;
    for (int vk : kGameKeys)
      if (GetAsyncKeyState(vk) & 0x8000) down.insert(vk);
    return down;
  }
  void drain() {
    for (int i = 0; i < 4; ++i) frame();
  }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key(SDL_Scancode sc, bool down, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  void click(double x, double y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    push(e);
  }
  void finger(double fx, double fy, bool down, SDL_FingerID id) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.x = static_cast<float>(fx);
    e.tfinger.y = static_cast<float>(fy);
    e.tfinger.fingerId = id;
    push(e);
  }
  // A press and its release, each in a frame of its own: the keys the game saw in each.
  std::pair<std::set<int>, std::set<int>> tap(const std::function<void(bool)>& press) {
    press(true);
    auto during = frame();
    press(false);
    auto after = frame();
    return {during, after};
  }
  HWND hwnd_ = nullptr;
};
}  // namespace

TEST_F(InputSdl, KeypadDigitsAnswerLikeTheDigitRow) {
  const std::pair<SDL_Scancode, int> table[] = {{SDL_SCANCODE_KP_1, '1'},           {SDL_SCANCODE_KP_2, '2'},
                                                {SDL_SCANCODE_KP_3, '3'},           {SDL_SCANCODE_KP_4, '4'},
                                                {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_3, '3'}};
  for (auto [sc, vk] : table) {
    auto [during, after] = tap([&](bool d) { key(sc, d); });
    EXPECT_EQ(during, std::set<int>{vk}) << SDL_GetScancodeName(sc);
    EXPECT_TRUE(after.empty()) << SDL_GetScancodeName(sc);
  }
  // Keypad 2 and the row's 2 are one key: letting go of one while the other is held keeps it down.
  key(SDL_SCANCODE_KP_2, true);
  key(SDL_SCANCODE_2, true);
  frame();
  key(SDL_SCANCODE_KP_2, false);
  EXPECT_EQ(frame(), std::set<int>{'2'});
  key(SDL_SCANCODE_2, false);
  EXPECT_TRUE(frame().empty());
}

TEST_F(InputSdl, ClicksAndTapsOnTheRegionsPressTheirKeysInWindowsOfEveryShape) {
  struct Spot {
    const char* what;
    double sx, sy;  // in the 640 x 480 picture
    ChoiceLayout layout;
    int vk;
  };
  const Spot spots[] = {
      {"message line", 574, 296, ChoiceLayout::none, VK_RETURN},
      {"left arrow", 520, 296, ChoiceLayout::none, VK_LEFT},
      {"right arrow", 628, 296, ChoiceLayout::none, VK_RIGHT},
      {"clock", 570, 100, ChoiceLayout::written, VK_SPACE},
      {"written strip 4", 380, 448, ChoiceLayout::written, '4'},
      {"picture panel 1", 120, 180, ChoiceLayout::pictures, '1'},
      {"picture panel 2 under a flag", 360, 260, ChoiceLayout::under_flag, '2'},
      {"picture panel 3", 120, 380, ChoiceLayout::pictures, '3'},
      {"no question on screen", 120, 380, ChoiceLayout::none, 0},
      {"the character", 570, 400, ChoiceLayout::none, 0},
  };
  const std::pair<int, int> shapes[] = {{640, 480}, {1920, 1080}, {700, 900}, {1366, 768}};
  for (auto [w, h] : shapes) {
    SetWindowPos(hwnd_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    drain();
    int ww = 0, wh = 0;
    window_backend::window_size(&ww, &wh);
    ASSERT_EQ(ww, w);
    ASSERT_EQ(wh, h);
    pointer::set_click_map(click_map::of_screen(ChoiceLayout::none));
    const pointer::Rect b = pointer::letterbox(w, h);
    for (const Spot& s : spots) {
      pointer::set_click_map(click_map::of_screen(s.layout));
      const double x = b.x + s.sx * b.w / 640, y = b.y + s.sy * b.h / 480;
      const std::set<int> want = s.vk ? std::set<int>{s.vk} : std::set<int>{};
      auto [clicked, released] = tap([&](bool d) { click(x, y, d); });
      EXPECT_EQ(clicked, want) << "click on " << s.what << " in " << w << "x" << h;
      EXPECT_TRUE(released.empty()) << s.what;
      auto [tapped, lifted] = tap([&](bool d) { finger(x / w, y / h, d, 7); });
      EXPECT_EQ(tapped, want) << "tap on " << s.what << " in " << w << "x" << h;
      EXPECT_TRUE(lifted.empty()) << s.what;
    }
    // The bars press nothing.
    if (b.x > 0) {
      auto [clicked, released] = tap([&](bool d) { click(b.x / 2.0, h / 2.0, d); });
      EXPECT_TRUE(clicked.empty()) << w << "x" << h;
    }
  }
  // A press is let go where it went down, even if the pointer moved off before the release.
  pointer::set_click_map(click_map::of_screen(ChoiceLayout::pictures));
  SetWindowPos(hwnd_, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
  drain();
  click(120, 180, true);
  EXPECT_EQ(frame(), std::set<int>{'1'});
  click(600, 450, false);
  EXPECT_TRUE(frame().empty());
  // Two fingers on two panels at once hold two keys.
  finger(120 / 640.0, 180 / 480.0, true, 1);
  finger(360 / 640.0, 380 / 480.0, true, 2);
  EXPECT_EQ(frame(), (std::set<int>{'1', '4'}));
  finger(0.1, 0.1, false, 2);
  EXPECT_EQ(frame(), std::set<int>{'1'});
  finger(0.1, 0.1, false, 1);
  EXPECT_TRUE(frame().empty());
}

TEST_F(InputSdl, GamepadButtonsPressTheGamesKeys) {
  VirtualPad pad;
  ASSERT_NE(pad.joy, nullptr) << SDL_GetError();
  drain();  // the pad arrives and is opened
  const std::pair<int, int> buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
      {SDL_CONTROLLER_BUTTON_A, VK_RETURN},
      {SDL_CONTROLLER_BUTTON_START, VK_SPACE},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, '1'},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, '2'},
      {SDL_CONTROLLER_BUTTON_B, 0},
      {SDL_CONTROLLER_BUTTON_Y, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
  };
  for (auto [b, vk] : buttons) {
    auto [during, after] = tap([&](bool d) { pad.button(b, d); });
    EXPECT_EQ(during, vk ? std::set<int>{vk} : std::set<int>{})
        << SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
    EXPECT_TRUE(after.empty());
  }
  const std::pair<int, int> triggers[] = {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, '3'},
                                          {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, '4'}};
  for (auto [axis, vk] : triggers) {
    auto [during, after] = tap([&](bool d) { pad.trigger(axis, d); });
    EXPECT_EQ(during, std::set<int>{vk}) << "trigger " << axis;
    EXPECT_TRUE(after.empty());
  }
}

TEST_F(InputSdl, FullScreenAndSoundKeysChangeTheSettingsAndNeverReachTheGame) {
  const settings::Settings start = settings::current();
  EXPECT_EQ(start, settings::Settings{});
  auto [f11, f11_up] = tap([&](bool d) { key(SDL_SCANCODE_F11, d); });
  EXPECT_TRUE(f11.empty());
  EXPECT_TRUE(settings::current().fullscreen);
  auto [alt_enter, alt_enter_up] = tap([&](bool d) { key(SDL_SCANCODE_RETURN, d, KMOD_LALT); });
  EXPECT_TRUE(alt_enter.empty()) << "Alt+Enter is no Enter for the game";
  EXPECT_FALSE(settings::current().fullscreen);
  tap([&](bool d) { key(SDL_SCANCODE_M, d); });
  EXPECT_TRUE(settings::current().muted);
  EXPECT_EQ(settings::output_gain(), 0.0f);
  for (int i = 0; i < 3; ++i) tap([&](bool d) { key(SDL_SCANCODE_MINUS, d); });
  tap([&](bool d) { key(SDL_SCANCODE_KP_MINUS, d); });
  EXPECT_EQ(settings::current().volume, settings::kMaxVolume - 4);
  EXPECT_TRUE(settings::current().muted) << "stepping down keeps it muted";
  tap([&](bool d) { key(SDL_SCANCODE_KP_PLUS, d); });
  EXPECT_FALSE(settings::current().muted) << "turning it up is meant to be heard";
  EXPECT_EQ(settings::current().volume, settings::kMaxVolume - 3);
  for (int i = 0; i < 20; ++i) tap([&](bool d) { key(SDL_SCANCODE_EQUALS, d); });
  EXPECT_EQ(settings::current().volume, settings::kMaxVolume);
  EXPECT_EQ(settings::output_gain(), 1.0f);
  // And they are remembered for the next run: changes this quick are written together, at the
  // latest when the game ends.
  settings::flush();
  std::string warning;
  EXPECT_EQ(settings::load(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mokurin", &warning), settings::current())
      << warning;
}

TEST_F(InputSdl, TheWindowCannotBeMadeSmallerThanHalfSize) {
  SetWindowPos(hwnd_, nullptr, 0, 0, 100, 60, SWP_NOMOVE | SWP_NOZORDER);
  drain();
  int w = 0, h = 0;
  window_backend::window_size(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

// The whole game with nothing but a pad: the menu cursor there and back, start, answers with each
// of the four answer buttons, a pause and a resume, and the round's end on the result sheet.
TEST(GamepadRound, AVirtualPadPlaysARoundToItsResultSheet) {
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  use_offscreen_backend(dir + "/config");
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  VirtualPad pad;
  ASSERT_NE(pad.joy, nullptr) << SDL_GetError();

  struct Press {
    int button;  // a button, or 100 + axis for a trigger
    int release_at;
  };
  std::optional<Press> held;
  int step = 0, answers = 0, paused_at = 0, result_frames = 0;
  std::vector<int> comments;  // the menu line after each D-pad press
  bool paused_seen = false, resumed = false;
  const int answer_buttons[] = {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                100 + SDL_CONTROLLER_AXIS_TRIGGERLEFT, 100 + SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
  auto set = [&](int b, bool down) {
    if (b >= 100)
      pad.trigger(b - 100, down);
    else
      pad.button(b, down);
  };
  auto press = [&](int b, int frame) {
    set(b, true);
    held = Press{b, frame + 3};
  };
  int question_frames = 0;  // frames the current question has been open for an answer
  backend::headless::on_present([&](int frame) {
    question_frames = Game_Now_Flg && !Answer_Flg ? question_frames + 1 : 0;
    if (held) {
      if (frame < held->release_at) return;
      set(held->button, false);
      held.reset();
      return;
    }
    if (frame % 6) return;  // a player's pace, and time for each press to be seen
    if (step == 0) {        // the cursor right, then back to the start line
      press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, frame);
      ++step;
    } else if (step == 1) {
      comments.push_back(Comment);
      press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, frame);
      ++step;
    } else if (step == 2) {
      comments.push_back(Comment);
      press(SDL_CONTROLLER_BUTTON_A, frame);
      ++step;
    } else if (step == 3) {
      if (Result_Flg) {
        ++step;
      } else if (question_frames > 2) {
        // (A press in the very frame a reveal ends can meet the last answer's latch, which
        // nothing has cleared yet: the game ignores it, as it would a player's.)
        if (answers == 6 && !paused_at) {
          press(SDL_CONTROLLER_BUTTON_START, frame);
          paused_at = frame;
        } else {
          press(answer_buttons[answers % 4], frame);
          ++answers;
        }
      } else if (Game_Stop_Flg) {
        paused_seen = true;
        if (frame > paused_at + 60) {
          press(SDL_CONTROLLER_BUTTON_START, frame);
          resumed = true;
        }
      }
    } else if (++result_frames > 60) {
      backend::headless::request_close();
    }
  });
  testing::internal::CaptureStderr();
  const int code = WinMain(nullptr, nullptr, nullptr, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  backend::headless::on_present(nullptr);
  win::reset_for_tests();
  window_backend::shutdown();
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(comments, (std::vector<int>{9, 8})) << "the D-pad moves the menu cursor";
  EXPECT_TRUE(paused_seen) << "Start pauses";
  EXPECT_TRUE(resumed);
  EXPECT_EQ(step, 4) << "the round ended on its result sheet";
  EXPECT_TRUE(Result_Flg);
  EXPECT_GE(answers, 20) << "answers through the whole minute";
  // Every answer made by the pad was taken: each counted question was answered, the last
  // perhaps still on screen when the time ran out.
  EXPECT_GE(TOTAL, answers);
  EXPECT_LE(TOTAL, answers + 1);
  EXPECT_GT(Score, 0);
}
