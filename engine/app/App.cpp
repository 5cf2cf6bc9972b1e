/*
 * Keeps the process-wide app pointer, answers whether to quit, and passes resize and window events
 * to registered listeners. Both listener lists draw ids from one counter, so an id never matches
 * an entry in the other list.
 */
#include "engine/app/App.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {
namespace {
App* g_instance = nullptr;
}

App::App() {
  if (!g_instance) g_instance = this;
}

App::~App() {
  // A second App destroyed while the first lives leaves the pointer alone; once the first goes, no
  // surviving App takes its place.
  if (g_instance == this) g_instance = nullptr;
}

App* App::Instance() { return g_instance; }

bool App::QuitRequested() { return quit_ || input().QuitRequested(); }

int App::AddResizeListener(ResizeListener listener) {
  const int id = nextListener_++;
  resizeListeners_.emplace_back(id, std::move(listener));
  return id;
}

void App::RemoveResizeListener(int id) {
  std::erase_if(resizeListeners_, [id](const auto& l) { return l.first == id; });
}

namespace {
// Tells every listener still registered when its turn comes: a listener may remove itself (or
// others) while being told.
template <typename Listener, typename... Args>
void TellListeners(const std::vector<std::pair<int, Listener>>& registered, Args... args) {
  // The copy keeps iteration valid when a listener edits the live list; one added meanwhile first
  // hears the next event.
  const auto listeners = registered;
  for (const auto& [id, listener] : listeners) {
    const bool stillThere =
        std::any_of(registered.begin(), registered.end(), [id = id](const auto& l) { return l.first == id; });
    // Calling an empty std::function would throw, so those are skipped.
    if (stillThere && listener) listener(args...);
  }
}
}  // namespace

void App::NotifyResize(int width, int height) { TellListeners(resizeListeners_, width, height); }

int App::AddWindowListener(WindowListener listener) {
  const int id = nextListener_++;
  windowListeners_.emplace_back(id, std::move(listener));
  return id;
}

void App::RemoveWindowListener(int id) {
  std::erase_if(windowListeners_, [id](const auto& l) { return l.first == id; });
}

void App::NotifyWindow(WindowEvent event) { TellListeners(windowListeners_, event); }

}  // namespace engine
