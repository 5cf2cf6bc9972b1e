#include "online/MatchRecordBuilder.h"

#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"

PlayerMatchRecord BuildPlayerMatchRecord(const MatchZhanDouDatas& battle, bool isVictory) {
  PlayerMatchRecord r;
  r.userId = CommonDefine::GetUserId(-1);
  r.cid = GameDatas::playerCountryId;
  r.nickname = GameDatas::nickName;
  r.matchStage = battle.matchStage;
  r.fd = battle.fightDataList;
  r.skd = battle.skd;
  r.rc = battle.roundRefreshCounts;
  r.isVictory = isVictory;
  r.ft = GameDatas::firstOpenDateTime;
  r.tl = GameDatas::roleEnCryptData.playerTalentLevel();
  r.mp = GameDatas::roleEnCryptData.passGameLevel();

  if (const auto& pat = GameDatas::rolePatData) {
    r.pl = pat->patLevel();
    r.ps = pat->patStar();
    r.cc = pat->guanTouShuLiang();
    r.psk = pat->extBonusSkillIdList;
  }

  // The identity and the game's clock make the id unique per run without asking the server.
  r.matchId = CommonDefine::MD5Code(r.userId + GameDatas::GetDateTimeNow().ToStoredText());

  // The opponent screen reads every entry back as a piece, so each is the piece's own text.
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) r.eq.push_back(EquipmentToJson(*e));
  return r;
}

const std::vector<std::string>& MatchRecordUploadExclusions() {
  static const std::vector<std::string> names{"recordDateTime", "userIp", "lockString"};
  return names;
}
