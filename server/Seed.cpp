/*
 * Turns recorded matches into servable uploads under bot identities. RunSeed checks the options,
 * groups the corpus by stage and asks the store which stages players already fill; only then does
 * it write, so a refusal at either check leaves the store untouched. Each run is judged like a
 * player's upload and stored in three writes, each waited for before the next: player, nickname,
 * upload. The identity depends only on the match id, which is how a later call recognises what it
 * stored.
 */
#include "server/Seed.h"

#include <fstream>
#include <map>
#include <ostream>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/WebSigning.h"
#include "server/Config.h"
#include "server/GameDays.h"
#include "server/Store.h"
#include "server/Validation.h"

namespace ringfall::server {

namespace {

// A bot's identity per recorded run: the same run always gets the same one, so a rerun repeats
// (and stores nothing), and no player's random id is ever reused.
std::string BotIdFor(const PlayerMatchRecord& run) { return quill::Md5Upper("ringfall-seed-bot/" + run.matchId); }

}  // namespace

int RunSeed(const SeedOptions& o, Store& store, const Config& config, std::int64_t nowMs, std::ostream& out,
            std::ostream& err) {
  if (o.firstStage < 1 || o.lastStage > kMaxMatchStage || o.firstStage > o.lastStage || o.perStage < 1) {
    err << "seed: --stages takes A-B within 1-" << kMaxMatchStage << " and --per-stage a count of 1 or more\n";
    return kSeedRefused;
  }
  std::ifstream in(o.corpusPath, std::ios::binary);
  if (!in) {
    err << "seed: the corpus " << o.corpusPath << " cannot be read\n";
    return kSeedFault;
  }
  std::map<int, std::vector<PlayerMatchRecord>> byStage;
  int lineNo = 0, unreadable = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before the blank-line test, so the number in a message is the line an editor shows.
    ++lineNo;
    if (line.empty()) continue;
    PlayerMatchRecord run;
    std::string why;
    if (!PlayerMatchRecordFromJson(line, run, &why)) {
      err << "seed: corpus line " << lineNo << " is not a match record: " << why << '\n';
      ++unreadable;
      continue;
    }
    // Corpus order is kept within a stage, and it decides which runs are taken when there are more
    // than perStage.
    byStage[run.matchStage].push_back(std::move(run));
  }

  // Players' own runs come first: a stage they already fill is not padded with bots unasked.
  const int version = kWebProtocolVersion;
  // The whole range is checked before the first write, so without --force one stage served by
  // players refuses all of them.
  std::vector<int> served;
  for (int stage = o.firstStage; stage <= o.lastStage; ++stage)
    if (store.CountServable(stage, version).others > 0) served.push_back(stage);
  if (!served.empty() && !o.force) {
    err << "seed: players' runs are already served at stage(s)";
    for (int s : served) err << ' ' << s;
    err << "; nothing was stored (--force seeds them too)\n";
    return kSeedRefused;
  }

  int stored = 0, already = 0, refused = 0, short_ = 0;
  for (int stage = o.firstStage; stage <= o.lastStage; ++stage) {
    const int before = store.CountServable(stage, version).seeded;
    // With 3 wanted and 2 seeded at stage 7, have starts at 2; the next run stored is named "Bot
    // 7-3" and ends the stage.
    int have = before;
    int storedHere = 0;
    // Works on a copy, as the identity and nickname are replaced below. A stage absent from the
    // corpus gets an empty list here and is reported as short.
    for (PlayerMatchRecord run : byStage[stage]) {
      if (have >= o.perStage) break;
      run.userId = BotIdFor(run);
      run.nickname = "Bot " + std::to_string(stage) + "-" + std::to_string(have + 1);
      const UploadVerdict verdict = JudgeUpload(run, config.countryCount);
      // A player's upload with a lock string is still kept by the service; here it is turned down,
      // since seeding wants runs that can be served.
      if (verdict.refused || !verdict.lockString.empty()) {
        err << "seed: stage " << stage << ": run " << run.matchId << " refused ("
            << (verdict.refused ? verdict.why : verdict.lockString) << ")\n";
        ++refused;
        continue;
      }
      if (store.HasUpload(run.userId, run.matchId)) continue;  // seeded before, since aged out of serving
      run.recordDateTime = Utc8IsoText(nowMs);
      run.userIp = kSeedAddress;
      run.lockString.clear();
      UploadRow row;
      row.userId = run.userId;
      row.matchId = run.matchId;
      row.receivedMs = nowMs;
      row.protocolVersion = version;
      row.matchStage = stage;
      row.minEquipStage = verdict.minEquipStage;
      row.maxEquipStage = verdict.maxEquipStage;
      row.cid = run.cid;
      row.userIp = kSeedAddress;
      row.day = DayId(nowMs);
      row.recordJson = PlayerMatchRecordToJson(run);
      const bool touched =
          Store::Wait<bool>([&](auto done) { store.TouchPlayer(run.userId, nowMs, kSeedAddress, done); });
      const bool named =
          touched && Store::Wait<bool>([&](auto done) { store.SetNickname(run.userId, run.nickname, done); });
      // The judge is left empty, so no score is worked out from opponents. A duplicate passes as
      // stored; only Failed stops the seeding.
      const bool stored = named && Store::Wait<Store::UploadResult>([&](auto done) {
                                     store.AddUpload(row, config.dailyVictoryCap, {}, done);
                                   }).insert != Store::Insert::Failed;
      if (!stored) {
        err << "seed: stage " << stage << ": the store could not take run " << run.matchId << '\n';
        // Runs stored earlier in this call stay, and a rerun counts those still served and carries
        // on from there.
        return kSeedFault;
      }
      ++have;
      ++storedHere;
    }
    stored += storedHere;
    already += before;
    out << "stage " << stage << ": " << storedHere << " stored";
    if (before > 0) out << ", " << before << " there already";
    if (have < o.perStage) {
      out << ", only " << have << " of " << o.perStage << " available";
      ++short_;
    }
    out << '\n';
  }
  // The refused figure adds unreadable corpus lines, whatever their stage, to the runs turned down
  // in the stages asked for.
  out << "seeded stages " << o.firstStage << "-" << o.lastStage << ": " << stored << " run(s) stored, " << already
      << " there already, " << refused + unreadable << " refused";
  if (short_ > 0) out << ", " << short_ << " stage(s) short of " << o.perStage;
  out << '\n';
  return kSeedDone;
}

}  // namespace ringfall::server
