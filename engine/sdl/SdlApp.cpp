/*
 * Runs the window side of the program on SDL: it opens the window, makes the renderer, sound and
 * input behind it, and paces the frame loop. Create builds an Impl step by step and hands it to
 * the SdlApp only when the window and renderer exist; pads and sound may fail with a warning. Each
 * turn of the loop calls BeginFrame, which drains SDL's event queue into the Input and returns the
 * elapsed seconds, then EndFrame, which presents and sleeps if needed. Both work on the same Impl,
 * whose sizes, refresh rate and vsync flag are refreshed from window events or set at creation.
 */
#include "engine/sdl/SdlApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/app/FrameLimiter.h"
#include "engine/app/OpenUrl.h"
#include "engine/audio/SilentAudio.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlCommon.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

// [SECTION] State

struct SdlApp::Impl {
  // A copy, because UpdateSizes still reads maxAspect from it long after Create has returned.
  AppConfig config;
  // Set only once the subsystem has been acquired, so the destructor releases just what was taken.
  bool video = false, pads = false;
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Audio> audio;
  Input input;
  std::unique_ptr<InputPump> pump = std::make_unique<InputPump>();
  FrameLimiter limiter;
  bool vsync = false;
  int refreshRate = 0;  // of the window's display; 0 when unknown
  // Counter value at the previous BeginFrame; 0 means no frame has begun yet.
  Uint64 lastCounter = 0;
  // Size of the view the game draws in, which can be smaller than the window's full output.
  int drawableWidth = 0, drawableHeight = 0;
  std::uint64_t seed = 0;

  // Also the cleanup for a Create that gives up halfway, so every member may still be unset here.
  // The order matters: the renderer draws into the window and must go before it, and the
  // subsystems close last, after everything that uses them.
  ~Impl() {
    pump.reset();  // closes the controllers while their subsystem is up
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    audio.reset();
    if (pads) ReleaseSubsystem(SDL_INIT_GAMECONTROLLER);
    if (video) ReleaseSubsystem(SDL_INIT_VIDEO);
  }

  // After the window changed size (SDL has then reset the renderer's viewport): the game's
  // column again, and how window positions map into it.
  void UpdateSizes() {
    // Window size is in the units SDL reports positions in, while the full size is in pixels; on a
    // high-density display the two differ.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    int fullWidth = 0, fullHeight = 0;
    RectI view;
    if (renderer) {
      SDL_GetRendererOutputSize(NativeRenderer(*renderer), &fullWidth, &fullHeight);
      FitView(*renderer, config.maxAspect);
      view = ViewRect(*renderer);
    } else {
      SDL_GetWindowSizeInPixels(window, &fullWidth, &fullHeight);
      view = {0, 0, fullWidth, fullHeight};
    }
    drawableWidth = view.w;
    drawableHeight = view.h;
    // Pixels per window unit: a window 540 wide with 1080 pixels of output gives 2. A zero window
    // size falls back to 1 instead of dividing by zero.
    const Vec2 scale{ww > 0 ? float(fullWidth) / ww : 1.0f, wh > 0 ? float(fullHeight) / wh : 1.0f};
    pump->SetOutputScale(scale, {float(fullWidth), float(fullHeight)},
                         {float(view.x), float(view.y), float(view.w), float(view.h)});
  }

  void UpdateRefreshRate() {
    SDL_DisplayMode mode;
    // When the query fails the rate is 0, and Limits then keeps the limiter running even with
    // vsync on.
    refreshRate = SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
  }

  // With vsync at the display's rate, presenting already paces the frames; two clocks pacing
  // one loop would beat against each other. A hidden window presents at once, so it is paced.
  bool Limits() const {
    // A target of zero or less means unlimited, whatever state the window is in.
    if (limiter.target() <= 0) return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return true;
    // The extra 1 allows for displays that report a slightly higher rate. With a target of 60 and
    // vsync on, a 60 or 61 Hz display paces the loop alone, while a 144 Hz one still needs the
    // limiter.
    return !(vsync && refreshRate > 0 && refreshRate <= limiter.target() + 1);
  }

  void SetIcon() {
    if (config.iconResource.empty()) return;
    const std::filesystem::path file = AssetsDir() / (config.iconResource + ".png");
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return;  // an icon is optional
    if (SDL_Surface* icon = IMG_Load(file.string().c_str())) {
      SDL_SetWindowIcon(window, icon);
      // SDL keeps its own copy of the icon, so the surface can go at once.
      SDL_FreeSurface(icon);
    } else {
      LogWarning("app: cannot read the window icon " + file.string() + ": " + IMG_GetError());
    }
  }
};

// [SECTION] Making the window

std::unique_ptr<SdlApp> SdlApp::Create(const AppConfig& config, std::string* error) {
  // Each early return below destroys this Impl, which undoes the steps done so far.
  auto impl = std::make_unique<Impl>();
  impl->config = config;
  // Hints first: SDL reads them when the subsystems start.
  SDL_SetHint(SDL_HINT_APP_NAME, config.title.c_str());
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");        // a mouse is pointer 0, never a finger
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back button arrives as Escape
  if (!AcquireSubsystem(SDL_INIT_VIDEO, error)) return nullptr;
  impl->video = true;

  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A zero or negative size in the config falls back to a 540 x 960 portrait window, each side on
  // its own.
  const int width = config.width > 0 ? config.width : 540;
  const int height = config.height > 0 ? config.height : 960;
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
  if (!impl->window) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 180, 320);
  impl->SetIcon();

  RendererOptions options;
  options.vsync = config.vsync;
  std::string why;
  impl->renderer = CreateWindowRenderer(impl->window, options, &why);
  if (!impl->renderer) {
    if (error) *error = "cannot draw in the window: " + why;
    return nullptr;
  }
  // Vsync is a request the driver may turn down, so the flag is read back from the renderer
  // actually made; Limits depends on the real answer.
  SDL_RendererInfo info{};
  if (SDL_Renderer* native = NativeRenderer(*impl->renderer); native && SDL_GetRendererInfo(native, &info) == 0)
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  impl->UpdateRefreshRate();
  impl->limiter.SetTarget(config.targetFps);

  if (config.keepAwake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  // SDL starts with text input on; it stays off until an input field asks.
  SDL_StopTextInput();

  std::string padError;
  if (AcquireSubsystem(SDL_INIT_GAMECONTROLLER, &padError))
    impl->pads = true;  // pads already plugged in are announced as added
  else
    LogWarning("app: no game controller support: " + padError);

  if (config.audio) {
    std::string audioError;
    impl->audio = CreateSdlAudio(&audioError);
    if (!impl->audio) LogWarning("app: no sound device (" + audioError + "); the game runs silent");
  }
  // audio() dereferences this pointer, so it must never stay null.
  if (!impl->audio) impl->audio = std::make_unique<SilentAudio>();

  // Needs the renderer and the pump in place; the first sizes are stored without a NotifyResize.
  impl->UpdateSizes();
  std::random_device device;
  // Two 32-bit draws fill the high and low halves, and the counter is mixed in so that runs differ
  // even where random_device repeats its sequence.
  impl->seed = (std::uint64_t(device()) << 32) ^ device() ^ SDL_GetPerformanceCounter();
  return std::unique_ptr<SdlApp>(new SdlApp(std::move(impl)));
}

SdlApp::SdlApp(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because destroying the unique_ptr needs Impl to be a complete type.
SdlApp::~SdlApp() = default;

Input& SdlApp::input() { return impl_->input; }
Audio& SdlApp::audio() { return *impl_->audio; }
Renderer* SdlApp::renderer() { return impl_->renderer.get(); }
int SdlApp::DrawableWidth() const { return impl_->drawableWidth; }
int SdlApp::DrawableHeight() const { return impl_->drawableHeight; }
SDL_Window* SdlApp::window() const { return impl_->window; }
bool SdlApp::VsyncActive() const { return impl_->vsync; }
std::uint64_t SdlApp::RandomSeed() const { return impl_->seed; }
void SdlApp::SetTargetFps(int fps) { impl_->limiter.SetTarget(fps); }

// [SECTION] The frame

float SdlApp::BeginFrame() {
  Impl& m = *impl_;
  m.input.BeginFrame();
  // Several size events in one poll lead to a single update after the loop, using the final size.
  bool resized = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: m.input.RequestQuit(); break;
      case SDL_APP_WILLENTERBACKGROUND:
        // Lets go of held input, since the matching releases may not reach the window once it is
        // in the background.
        m.pump->ReleaseAll(m.input);
        NotifyWindow(WindowEvent::Minimized);
        break;
      case SDL_APP_DIDENTERFOREGROUND: NotifyWindow(WindowEvent::Restored); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: resized = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            m.pump->ReleaseAll(m.input);
            NotifyWindow(WindowEvent::FocusLost);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: NotifyWindow(WindowEvent::FocusGained); break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            m.pump->ReleaseAll(m.input);
            NotifyWindow(WindowEvent::Minimized);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: NotifyWindow(WindowEvent::Restored); break;
          case SDL_WINDOWEVENT_CLOSE: m.input.RequestQuit(); break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED: m.UpdateRefreshRate(); break;
          default: break;
        }
        break;
      default: m.pump->Handle(e, m.input); break;
    }
    // Must follow the switch, because the pump may still read the text while handling the event.
    if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);  // SDL hands this text over
  }
  if (resized) {
    // The pump's mapping is refreshed on every size change, but the game is told only when its own
    // view changed size.
    const int oldW = m.drawableWidth, oldH = m.drawableHeight;
    m.UpdateSizes();
    if (m.drawableWidth != oldW || m.drawableHeight != oldH) NotifyResize(m.drawableWidth, m.drawableHeight);
  }
  m.pump->SyncTextInput(m.input);

  const Uint64 now = SDL_GetPerformanceCounter();
  float dt;
  // The first frame has nothing to measure from, so it gets one nominal step: 1/30 s at a target
  // of 30, or 1/60 s when unlimited. Later steps are the full time since the last BeginFrame, with
  // no upper limit, so a long stall comes back as one large step.
  if (m.lastCounter == 0)
    dt = 1.0f / static_cast<float>(m.limiter.target() > 0 ? m.limiter.target() : 60);
  else
    dt = static_cast<float>(double(now - m.lastCounter) / double(SDL_GetPerformanceFrequency()));
  m.lastCounter = now;
  return dt;
}

void SdlApp::EndFrame() {
  Impl& m = *impl_;
  if (m.renderer) m.renderer->Present();
  // Checked anew each frame, because minimizing the window or moving it to another display can
  // change the answer.
  if (!m.Limits()) return;
  const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
  const double sleep = m.limiter.SleepFor(now);
  if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

// [SECTION] Services

bool SdlApp::OpenUrl(std::string_view url) { return engine::OpenUrl(url); }

void SdlApp::SetFullscreen(bool on) {
  if (on == IsFullscreen()) return;
  // Desktop fullscreen keeps the display's mode: no flicker, and alt-tab stays cheap.
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    LogWarning(std::string("app: cannot change fullscreen: ") + SDL_GetError());
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test is true for
// both kinds of fullscreen.
bool SdlApp::IsFullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

}  // namespace engine::sdl
