/*
 * Keeps volume and mute per source, reports missing clips once, and maps resource paths to files
 * under the assets folder. Each volume or mute change is stored first and then passed to
 * OnVolumeChanged, so a backend reads the new values there.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine {

void Audio::SetVolume(AudioSource source, float volume) {
  if (!(volume >= 0.0f)) volume = 0.0f;  // also catches NaN
  volume_[Index(source)] = std::min(volume, 1.0f);
  OnVolumeChanged(source);
}

void Audio::SetMuted(AudioSource source, bool muted) {
  // The volume is left alone, so unmuting brings back the earlier level.
  muted_[Index(source)] = muted;
  OnVolumeChanged(source);
}

void Audio::ReportMissingClip(std::string_view resourcePath, const std::filesystem::path& expected) {
  if (reportedMissing_.count(resourcePath)) return;
  reportedMissing_.emplace(resourcePath);
  if (expected.empty())
    LogError("audio: \"" + std::string(resourcePath) + "\" is not a resource path inside the assets folder");
  else
    LogError("audio: missing sound clip \"" + std::string(resourcePath) + "\" (expected " + expected.string() + ")");
}

std::filesystem::path SoundFilePath(std::string_view resourcePath) {
  const std::filesystem::path relative{std::string(resourcePath)};
  if (resourcePath.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  // A ".." part is refused wherever it stands, even in "a/../b", which would stay inside the
  // folder.
  for (const auto& part : relative)
    if (part == "..") return {};
  std::filesystem::path file = AssetsDir() / relative;
  // Only a sound file's own extension counts: a clip may well be named "Boss.Warning".
  const std::string ext = relative.extension().string();
  // Appended rather than replaced: "Boss.Warning" becomes "Boss.Warning.ogg", not "Boss.ogg".
  if (ext != ".ogg" && ext != ".wav") file += ".ogg";
  return file;
}

std::filesystem::path FindSoundFile(std::string_view resourcePath) {
  std::filesystem::path file = SoundFilePath(resourcePath);
  if (file.empty()) return {};
  // With an error code the lookup does not throw; a file that cannot be examined counts as absent.
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return file;
  if (file.extension() == ".ogg") {
    std::filesystem::path wav = file;
    wav.replace_extension(".wav");
    if (std::filesystem::is_regular_file(wav, ec)) return wav;
  }
  return {};
}

}  // namespace engine
