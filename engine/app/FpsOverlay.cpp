/*
 * Gathers frame times until about half a second has built up, publishes both averages together and
 * empties the window; the text and the drawing read just the published pair, so the digits hold
 * still in between.
 */
#include "engine/app/FpsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/Renderer.h"

namespace engine {
namespace {
constexpr double kWindowSeconds = 0.5;
}

void FpsOverlay::AddFrame(double realSeconds) {
  if (realSeconds < 0) return;
  windowSeconds_ += realSeconds;
  ++windowFrames_;
  if (windowSeconds_ >= kWindowSeconds - 1e-9) {  // thirty 1/60 s frames are half a second
    // Thirty frames in 0.5 s give 30 / 0.5 = 60 FPS and 500 / 30 = 16.7 ms. The frame count is at
    // least 1 here, so neither division meets a zero.
    fps_ = windowFrames_ / windowSeconds_;
    frameMs_ = windowSeconds_ * 1000.0 / windowFrames_;
    windowSeconds_ = 0;
    windowFrames_ = 0;
  }
}

std::string FpsOverlay::Text() const {
  if (fps_ <= 0) return "-- FPS";
  char text[64];
  std::snprintf(text, sizeof text, "%.0f FPS %.1f ms", fps_, frameMs_);
  return text;
}

void FpsOverlay::Draw(Renderer& renderer) const {
  // Readable on a phone-sized window and on a 4K desktop alike.
  const int pixelSize = std::max(14, renderer.OutputHeight() / 40);
  const float margin = pixelSize * 0.4f;
  Vec2 size;
  const TextureId text = renderer.RenderText(Text(), pixelSize, &size);
  renderer.SetClip({});
  renderer.FillRect({0, 0, size.x + 2 * margin, size.y + 2 * margin}, Color{0, 0, 0, 170});
  if (!text) return;
  DrawTexture cmd;
  cmd.texture = text;
  cmd.dest = {margin, margin, size.x, size.y};
  cmd.tint = Color{255, 235, 90, 255};
  renderer.Draw(cmd);
}

}  // namespace engine
