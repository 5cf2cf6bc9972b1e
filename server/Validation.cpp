/*
 * Checks ids, nicknames, JSON nesting and whole uploaded runs, keeping no state between calls. A
 * run is judged in two passes over one record: form checks that return a refusal at once, then
 * plausibility checks that mostly note a lock reason and carry on. The second pass leans on the
 * first, so a new check belongs after the form checks it relies on. The verdict and the starting
 * hit points parse the pieces and add the bonus in the same way, so they agree on the sum.
 */
#include "server/Validation.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebEquipment.h"

namespace ringfall::server {

namespace {

constexpr long kBaseHp = 50;
constexpr int kRounds = 10;
// Looser than the four pieces JudgeUpload expects: 5 to 8 pieces give a locked run, 9 a refused
// one.
constexpr std::size_t kMaxPieces = 8;
constexpr std::size_t kMaxSnapshots = 1000;
constexpr std::size_t kMaxSkills = 20;
constexpr std::size_t kMaxSkillLevels = 10;
constexpr std::size_t kMaxPetSkills = 10;

// Counts UTF-16 units; -1 for broken UTF-8.
int Utf16Length(std::string_view s) {
  int units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte matches no case and gives 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return -1;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return -1;
    // A four-byte sequence is a surrogate pair in UTF-16, so seven of them count 14 and pass as a
    // nickname, while eight count 16 and do not.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

// Stops at the first unreadable text, leaving the pieces parsed before it in `pieces`.
bool ParsePieces(const PlayerMatchRecord& r, std::vector<WebEquipment>& pieces) {
  for (const std::string& text : r.eq) {
    WebEquipment e;
    if (!WebEquipmentFromJson(text, e, nullptr)) return false;
    pieces.push_back(e);
  }
  return true;
}

}  // namespace

bool IsId(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool IsNickname(std::string_view text) {
  const int units = Utf16Length(text);
  if (units < 1 || units > 15) return false;
  return text.find_first_of(",*&=\r\n") == std::string_view::npos;
}

bool DeeperThan(std::string_view json, std::size_t limit) {
  std::size_t depth = 0;
  bool inText = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inText) {
      // Steps over the escaped character, so \" does not end the text.
      if (c == '\\') ++i;
      else if (c == '"') inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '{' || c == '[') {
      // Depth equal to the limit passes: with limit 2, "[[" is accepted and the third "[" returns
      // true.
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      if (depth > 0) --depth;
    }
  }
  return false;
}

// Returns -1 when a piece cannot be parsed, so callers must test for it before using the result.
long StartingHp(const PlayerMatchRecord& record) {
  std::vector<WebEquipment> pieces;
  if (!ParsePieces(record, pieces)) return -1;
  return kBaseHp + WebCommonDefine::GetEquipEquipmentHpBonus(pieces);
}

UploadVerdict JudgeUpload(const PlayerMatchRecord& r, int countryCount) {
  UploadVerdict v;
  auto refuse = [&](std::string why) {
    v.refused = true;
    v.why = std::move(why);
    return v;
  };
  // The first reason stays; later ones are dropped, so the order of the checks decides what is
  // recorded.
  auto lock = [&](std::string code) {
    if (v.lockString.empty()) v.lockString = std::move(code);
  };

  // Forms no sound client can send.
  if (!IsId(r.userId)) return refuse("userId is not an id");
  if (!IsId(r.matchId)) return refuse("matchId is not an id");
  if (r.matchStage < 1 || r.matchStage > kMaxMatchStage) return refuse("matchStage out of range");
  if (r.cid < -1 || r.cid >= countryCount) return refuse("cid is not a country");
  if (!IsNickname(r.nickname)) return refuse("nickname refused");
  if (r.eq.size() > kMaxPieces) return refuse("too many pieces");
  // The lower bound also guarantees that r.fd.front() below has an element.
  if (r.fd.size() < 2 || r.fd.size() > kMaxSnapshots) return refuse("snapshot count out of range");
  if (r.rc.size() > static_cast<std::size_t>(kRounds)) return refuse("too many round totals");
  if (r.psk.size() > kMaxPetSkills) return refuse("too many pet skills");
  if (r.skd.size() > kMaxSkills) return refuse("too many skills");
  for (const auto& [skill, levels] : r.skd)
    if (levels.size() > kMaxSkillLevels) return refuse("too many skill levels");
  std::vector<WebEquipment> pieces;
  if (!ParsePieces(r, pieces)) return refuse("a piece is not an equipment record");

  // Possible forms, but not of an honest run: kept for review, never scored or served.
  bool types[4] = {};
  v.minEquipStage = INT_MAX;
  v.maxEquipStage = INT_MIN;
  for (const WebEquipment& e : pieces) {
    const int type = static_cast<int>(e.equipmentType);
    // The range test comes first because `type` indexes `types`. Types 0, 1, 1, 3 lock at the
    // second 1; with the count check below, only one piece of each type passes.
    if (type < 0 || type > 3 || types[type]) lock("pieces");
    else types[type] = true;
    if (e.equipmentStage < r.matchStage || e.equipmentStage > kMaxMatchStage) lock("piece-stage");
    int enhance = 0, recasts = 0;
    // The accessors can throw while decoding, which counts as a broken form and refuses the run
    // even this late.
    try {
      enhance = e.enhanceLevel();
      recasts = e.recastCount();
    } catch (const std::exception&) {
      return refuse("a piece's scrambled numbers are unreadable");
    }
    if (enhance < 0 || enhance > 10 || recasts < 0 || recasts > 10) lock("piece-level");
    for (const auto& [hole, level] : e.inlayGems)
      if (level < 1 || level > 6) lock("gem-level");
    v.minEquipStage = std::min(v.minEquipStage, e.equipmentStage);
    v.maxEquipStage = std::max(v.maxEquipStage, e.equipmentStage);
  }
  if (pieces.size() != 4) lock("pieces");
  // Without pieces the loop leaves the INT_MAX and INT_MIN starting values, so the run's own stage
  // replaces them.
  if (pieces.empty()) v.minEquipStage = v.maxEquipStage = r.matchStage;

  const long startHp = kBaseHp + WebCommonDefine::GetEquipEquipmentHpBonus(pieces);
  const FightData& first = r.fd.front();
  if (first.t != 0 || first.hp != startHp || first.rid != 0 || first.km != 0) lock("start");
  for (std::size_t i = 0; i < r.fd.size(); ++i) {
    const FightData& f = r.fd[i];
    if (f.hp > startHp) lock("hp");
    // Zero or fewer hit points are accepted only in the last snapshot.
    if (f.hp <= 0 && i + 1 != r.fd.size()) lock("hp");
    if (f.rid < 0 || f.rid >= kRounds || f.km < 0) lock("round");
    if (i > 0 && (f.t < r.fd[i - 1].t || f.rid < r.fd[i - 1].rid)) lock("order");
  }
  int previous = 0;
  for (const auto& [round, total] : r.rc) {
    // Totals may stay level but not fall: 0, 2, 2, 5 passes, 3 followed by 1 locks. Starting from
    // 0 also catches a negative first total.
    if (round < 0 || round >= kRounds || total < previous) lock("refresh");
    previous = total;
  }
  for (const auto& [skill, levels] : r.skd)
    for (const auto& [level, hit] : levels)
      if (hit < 0) lock("skill");
  if (r.tl < 0 || r.mp < -1 || r.mp > 499) lock("profile");
  return v;
}

}  // namespace ringfall::server
