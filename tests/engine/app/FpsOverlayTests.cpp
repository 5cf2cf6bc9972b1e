// The F3 readout: averages over half a second and draws a box with its text top-left.
#include <gtest/gtest.h>

#include "engine/app/FpsOverlay.h"
#include "engine/render/RecordingRenderer.h"

namespace {

TEST(FpsOverlay, AveragesOverHalfASecondAndDrawsTopLeft) {
  engine::FpsOverlay overlay;
  EXPECT_EQ(overlay.Text(), "-- FPS");
  for (int i = 0; i < 29; ++i) overlay.AddFrame(1.0 / 60);
  EXPECT_EQ(overlay.Text(), "-- FPS");  // not half a second yet
  overlay.AddFrame(1.0 / 60);
  EXPECT_NEAR(overlay.fps(), 60, 1e-6);
  EXPECT_EQ(overlay.Text(), "60 FPS 16.7 ms");
  // Slower frames show in the next window, not mixed into the old one.
  for (int i = 0; i < 15; ++i) overlay.AddFrame(1.0 / 30);
  EXPECT_EQ(overlay.Text(), "30 FPS 33.3 ms");

  engine::RecordingRenderer renderer(540, 960);
  overlay.Draw(renderer);
  ASSERT_EQ(renderer.filled.size(), 1u);
  ASSERT_EQ(renderer.drawn.size(), 1u);
  const engine::RectF box = renderer.filled[0].first;
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  const engine::RectF text = renderer.drawn[0].dest;
  // The text sits inside its box.
  EXPECT_GE(text.x, box.x);
  EXPECT_GE(text.y, box.y);
  EXPECT_LE(text.x + text.w, box.x + box.w);
  EXPECT_LE(text.y + text.h, box.y + box.h);
  EXPECT_GT(text.w, 0);
}

}  // namespace
