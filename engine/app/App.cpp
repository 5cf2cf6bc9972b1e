/*
 * Keeps a pointer to the current app and a list of resize listeners, whose ids serve both removal
 * and notification.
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
  // A later App that never became the instance must not clear the first one's pointer.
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

void App::NotifyResize(int width, int height) {
  // A listener may remove itself (or others) while being told.
  const auto listeners = resizeListeners_;
  for (const auto& [id, listener] : listeners) {
    // Looks in the live list, not the copy: if listener 1 removes 2, the copy still holds 2, but
    // it is skipped.
    const bool stillThere = std::any_of(resizeListeners_.begin(), resizeListeners_.end(),
                                        [id = id](const auto& l) { return l.first == id; });
    if (stillThere && listener) listener(width, height);
  }
}

}  // namespace engine
