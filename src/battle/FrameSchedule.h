// The loop both frame animators run: show picture i, wait one interval, next; at the end of
// the list start again when looping, else return. The steps keep to the schedule set at the
// start, so frame lengths do not add up to a late end.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Task.h"

template <typename Show>
engine::Task PlayFrames(engine::Engine& engine, std::size_t count, double interval, bool loop, Show show) {
  std::size_t index = 0;
  double due = engine.time().time;
  while (true) {
    show(index);
    ++index;
    due += interval;
    co_await engine::Seconds(due - engine.time().time);
    if (index >= count) {
      if (!loop) co_return;
      index = 0;
    }
  }
}
