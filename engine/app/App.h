// The application around the engine: a window (or none), its input, audio and renderer, and
// the services the game asks of the platform (open a web address, quit, keep the screen
// awake). Two implementations share this interface, so the same game code runs on both:
//   - the SDL app (engine/sdl/SdlApp.h): a real window, real time, real sound;
//   - the headless app (engine/headless/HeadlessApp.h): no window, a fixed step, a scripted
//     input, silent audio and an offscreen renderer for screenshots.
// Nothing here includes SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Audio;
class Engine;
class Input;
class Renderer;

struct AppConfig {
  std::string title = "Ringfall";
  // The window's size in screen points; portrait like the phone the game is made for.
  int width = 540, height = 960;
  // The widest the game gets, width over height: a wider window (landscape, or fullscreen on
  // a desktop monitor) shows the game in a centred column with bars beside it, since the
  // screens and the arena are laid out for a phone held upright. 0: the whole window.
  float maxAspect = 9.0f / 16.0f;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;    // when the driver offers it
  int targetFps = 60;   // the frame limiter; 0 leaves pacing to vsync alone
  bool keepAwake = true;  // the screen never dims or sleeps while the game runs
  // A picture in the assets folder used as the window icon when it exists.
  std::string iconResource = "AppIcon";
  bool audio = true;  // false: a silent audio even when a sound device exists
};

class App {
 public:
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The app the running game uses; set by the first App made, cleared when it goes.
  static App* Instance();

  virtual Input& input() = 0;
  virtual Audio& audio() = 0;
  // Null for a headless run made without rendering.
  virtual Renderer* renderer() = 0;
  // The size of what is drawn, in output pixels (the UI scales its 1080x1920 canvas to it).
  virtual int DrawableWidth() const = 0;
  virtual int DrawableHeight() const = 0;

  // [SECTION] The frame (RunLoop calls these; a loop of one's own may too)
  // Once, before the first frame.
  virtual void Start(Engine&) {}
  // Collects this frame's input (platform events, or the script) into input() and returns the
  // real seconds since the previous frame.
  virtual float BeginFrame() = 0;
  // Shows what was drawn and waits as the frame limiter says.
  virtual void EndFrame() = 0;

  // [SECTION] Services
  // Opens an http or https address in the browser; anything else is refused with a logged
  // reason (false).
  virtual bool OpenUrl(std::string_view url) = 0;
  virtual void SetFullscreen(bool) {}
  virtual bool IsFullscreen() const { return false; }
  // A seed for the game's random source: the configured one in a headless run (runs repeat),
  // a fresh one otherwise.
  virtual std::uint64_t RandomSeed() const = 0;

  // The game asks to end; the loop stops before the next frame.
  void Quit() { quit_ = true; }
  // Quit was called, or the platform asked (the window closed).
  bool QuitRequested();

  // The frame-rate overlay (F3).
  void SetFpsOverlayVisible(bool visible) { fpsOverlay_ = visible; }
  bool FpsOverlayVisible() const { return fpsOverlay_; }

  // Told the new drawable size when it changes (window resized, fullscreen toggled).
  using ResizeListener = std::function<void(int width, int height)>;
  int AddResizeListener(ResizeListener listener);
  void RemoveResizeListener(int id);

  // The window stopped or started being what the player looks at: a game pauses when it
  // goes out of sight or out of focus (an app sent to the background on a phone counts as
  // minimized).
  enum class WindowEvent : std::uint8_t { FocusLost, FocusGained, Minimized, Restored };
  using WindowListener = std::function<void(WindowEvent)>;
  int AddWindowListener(WindowListener listener);
  void RemoveWindowListener(int id);

 protected:
  void NotifyResize(int width, int height);
  void NotifyWindow(WindowEvent event);

 private:
  bool quit_ = false;
  bool fpsOverlay_ = false;
  int nextListener_ = 1;
  std::vector<std::pair<int, ResizeListener>> resizeListeners_;
  std::vector<std::pair<int, WindowListener>> windowListeners_;
};

}  // namespace engine
