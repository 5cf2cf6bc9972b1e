// A small UI world for tests: an engine on a fixed step, a renderer that records what it is
// asked to draw, this frame's input, and a UI system over them. Helpers make elements and
// play pointer and key input one frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiWorld : public ::testing::Test {
 protected:
  // A 1080 x 1920 screen: canvas units are pixels unless a test changes the size.
  UiWorld() : renderer(1080, 1920), ui(engine, &renderer, &input) {
    engine.time().fixedStep = 0.02f;
    engine.AddSystem(&ui);
    canvas = &ui.CreateCanvas("Canvas");
  }

  // An element at the canvas's top-left corner (pivot top-left) with the given rectangle.
  GameObject& Box(const std::string& name, RectF r, GameObject* parent = nullptr) {
    GameObject& o = ui.CreateElement(name, (parent ? parent : canvas)->handle());
    o.GetComponent<RectTransform>()->SetPoint({0, 0}, {r.w, r.h}, {r.x, r.y}, {0, 0});
    return o;
  }
  // A box that catches the pointer (a plain colour image).
  GameObject& Solid(const std::string& name, RectF r, GameObject* parent = nullptr) {
    GameObject& o = Box(name, r, parent);
    o.AddComponent<UIImage>();
    return o;
  }
  UIButton& Button(const std::string& name, RectF r, GameObject* parent = nullptr, int* clicks = nullptr) {
    GameObject& o = Solid(name, r, parent);
    auto& b = o.AddComponent<UIButton>();
    if (clicks) b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  // One frame with the input given by `feed`.
  template <typename F>
  void FrameWith(F&& feed) {
    input.BeginFrame();
    feed(input);
    engine.Frame(0);
  }
  void Frame() {
    FrameWith([](Input&) {});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Pointer(PointerEvent::Type type, Vec2 p, int id = 0) {
    FrameWith([&](Input& in) { in.OnPointer({type, id, p, 0}); });
  }
  void Down(Vec2 p, int id = 0) { Pointer(PointerEvent::Type::Down, p, id); }
  void Move(Vec2 p, int id = 0) { Pointer(PointerEvent::Type::Move, p, id); }
  void Up(Vec2 p, int id = 0) { Pointer(PointerEvent::Type::Up, p, id); }
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }
  void Key(engine::Key k) {
    FrameWith([&](Input& in) { in.OnKey(k, true); });
    FrameWith([&](Input& in) { in.OnKey(k, false); });
  }
  void Pad(PadButton b) {
    FrameWith([&](Input& in) { in.OnPad(b, true); });
    FrameWith([&](Input& in) { in.OnPad(b, false); });
  }

  Engine engine;
  RecordingRenderer renderer;
  Input input;
  UISystem ui;
  GameObject* canvas = nullptr;
};

}  // namespace uitest
