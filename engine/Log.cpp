/*
 * Messages below a global level are dropped; the rest go to one replaceable sink, at first a
 * stderr printer.
 */
#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

LogLevel g_level = LogLevel::Info;

void StderrSink(LogLevel level, std::string_view message) {
  // Indexed by the level's number, so the order must match LogLevel.
  static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
               message.data());
}

LogSink& Sink() {
  static LogSink sink = StderrSink;
  return sink;
}

}  // namespace

void SetLogLevel(LogLevel level) { g_level = level; }

LogSink SetLogSink(LogSink sink) {
  LogSink previous = std::move(Sink());
  // An empty function brings back the stderr printer, so Log isn't left calling nothing.
  Sink() = sink ? std::move(sink) : LogSink(StderrSink);
  return previous;
}

void Log(LogLevel level, std::string_view message) {
  if (level < g_level) return;
  Sink()(level, message);
}

}  // namespace engine
