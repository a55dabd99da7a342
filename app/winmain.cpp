/*
 * Runs the game's lifetime in three calls that WinMain chains and that another host can call one
 * at a time: start_up registers the window class, opens the window, creates the graphics device
 * and loads sounds and textures; frame drains the message queue and then draws; shut_down releases
 * sound and graphics. The window procedure turns WM_DESTROY into PostQuitMessage(0), and g_msg,
 * shared by frame and shut_down, ends up holding that WM_QUIT, whose wParam becomes the exit code.
 * A Start::failed result skips shut_down entirely.
 */
#include "app/winmain.h"

#include "app/data_check.h"
#include "app/texts.h"
#include "audio/sound.h"
#include "game/choice_layouts.h"
#include "game/state.h"
#include "game/update.h"
#include "gfx/device.h"
#include "platform/crt.h"
#include "platform/pointer.h"
#include "render/click_map.h"
#include "render/render.h"

// A close arrives as WM_CLOSE, which DefWindowProcA turns into DestroyWindow, which sends
// WM_DESTROY here and so queues the WM_QUIT that ends frame().
LRESULT WndFunc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      return 0;  // the game polls the keyboard itself
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Game state advances before the scene is drawn, so each frame shows the state it just computed.
void DrawFrame() {
  UpdateProc();
  FrameClear();
  FrameBeginScene();
  RenderProc();
  MusicKeepAlive();
  FrameEndScene();
  FramePresent();
  // What a click on the question picture means follows the picture on screen.
  pointer::set_click_map(click_map::of_screen(Game_Now_Flg ? ChoiceLayoutOf(Moku_Q) : ChoiceLayout::none));
}

namespace winmain {
namespace {
// Last message taken; after the loop ends it is the WM_QUIT whose wParam shut_down returns.
MSG g_msg{};
}  // namespace

Start start_up(HINSTANCE hInst, int nCmdshow) {
  // Cleared so a second start_up does not return an exit code left from an earlier run.
  g_msg = MSG{};
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WndFunc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = hInst;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);

  HWND hwnd = CreateWindowExA(0, kWindowClass, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              gfx::kBackWidth, gfx::kBackHeight, nullptr, nullptr, hInst, nullptr);
  if (!hwnd) return Start::failed;
  pointer::set_click_map(click_map::of_screen(ChoiceLayout::none));  // the title's regions, from the start
  ShowWindow(hwnd, nCmdshow);
  UpdateWindow(hwnd);
  SetFocus(hwnd);

  // AdjustWindowRect leaves the rectangle as it is here, so the window ends at exactly the
  // back-buffer size.
  RECT rc{0, 0, gfx::kBackWidth, gfx::kBackHeight};
  AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);

  switch (CreateGraphicsDevice(hwnd)) {
    case DeviceResult::no_direct3d:
      MessageBoxA(nullptr, kMessageA, kErrorCaption, MB_ICONHAND);
      return Start::failed;
    case DeviceResult::no_device:
      MessageBoxA(nullptr, kMessageB, kErrorCaption, MB_ICONHAND);
      // Start::failed skips shut_down and so ReleaseGraphics, hence the Direct3D object is
      // released here instead.
      lpD3D->Release();
      lpD3D = nullptr;
      return Start::failed;
    case DeviceResult::ok:
      break;
  }
  SetFixedStates();
  StartTextureDecoding();  // the atlases decode on other threads while the sounds load
  SoundSetUp(hwnd);
  timeBeginPeriod(1);
  SoundLoad();
  CreateSpriteBatcher();
  LoadTextures();
  crt::srand(static_cast<std::uint32_t>(crt::time(nullptr)));

  // Without its pictures there is no game to play: say which files are missing and where they
  // were looked for, then leave through the normal release.
  return ReportMissingData() ? Start::run : Start::stop;
}

bool frame() {
  // PM_NOREMOVE only peeks; GetMessageA then removes the message and returns false on WM_QUIT.
  // When the queue is empty, PeekMessageA also moves the key state on once, just before the frame
  // is drawn.
  while (PeekMessageA(&g_msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!GetMessageA(&g_msg, nullptr, 0, 0)) return false;
    TranslateMessage(&g_msg);
    DispatchMessageA(&g_msg);
  }
  DrawFrame();
  return true;
}

int shut_down() {
  timeEndPeriod(1);
  SoundRelease();
  ReleaseGraphics();
  return static_cast<int>(g_msg.wParam);
}
}  // namespace winmain

int WinMain(HINSTANCE hInst, HINSTANCE, char*, int nCmdshow) {
  switch (winmain::start_up(hInst, nCmdshow)) {
    case winmain::Start::failed:
      return 0;
    case winmain::Start::run:
      while (winmain::frame()) {
      }
      break;
    case winmain::Start::stop:
      break;
  }
  return winmain::shut_down();
}
