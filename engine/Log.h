// A tiny leveled logger. Game code logs through it; tests install a sink to see what was said.
// Secrets never go through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Messages below this level are dropped (default: Info).
void SetLogLevel(LogLevel level);
// Replaces the sink (default: stderr). Returns the previous one so a test can restore it.
LogSink SetLogSink(LogSink sink);
void Log(LogLevel level, std::string_view message);

inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

}  // namespace engine
