// What the server accepts from a client: identities, names, countries and uploaded runs, judged
// with the formulas the game itself uses.
#pragma once

#include <string>
#include <string_view>

struct PlayerMatchRecord;

namespace ringfall::server {

inline constexpr int kMaxMatchStage = 50;
inline constexpr std::size_t kMaxJsonDepth = 8;

// 32 upper-case hexadecimal digits, the form the game's ids take.
bool IsId(std::string_view text);
// 1-15 UTF-16 units of valid UTF-8, none of , * & = CR LF (the game's own filter).
bool IsNickname(std::string_view text);
// Deeper nesting of objects and lists than `limit` (texts are skipped).
bool DeeperThan(std::string_view json, std::size_t limit);

struct UploadVerdict {
  bool refused = false;      // no sound client sends this: answer nothing, keep nothing
  std::string lockString;    // kept but neither scored nor served when not empty
  std::string why;           // for the log
  int minEquipStage = 0;
  int maxEquipStage = 0;
};
UploadVerdict JudgeUpload(const PlayerMatchRecord& record, int countryCount);

// The hit points a run starts with, from its worn pieces.
long StartingHp(const PlayerMatchRecord& record);

}  // namespace ringfall::server
