// The frame-rate readout toggled with F3: frames per second and milliseconds per frame,
// averaged over half a second of real time so the digits can be read.
#pragma once

#include <string>

namespace engine {

class Renderer;

class FpsOverlay {
 public:
  // One frame that lasted `realSeconds`.
  void AddFrame(double realSeconds);
  // The last published average; 0 until half a second has been seen.
  double fps() const { return fps_; }
  double frameMilliseconds() const { return frameMs_; }
  // "60 FPS 16.7 ms", or "-- FPS" before the first average.
  std::string Text() const;
  // A dark box with the text in the top-left corner of the output.
  void Draw(Renderer& renderer) const;

 private:
  double windowSeconds_ = 0;
  int windowFrames_ = 0;
  double fps_ = 0, frameMs_ = 0;
};

}  // namespace engine
