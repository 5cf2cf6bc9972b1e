/*
 * Builds one entry of the stage list from a template in the match screen's layout and fills it for
 * its stage. MatchPanel calls Create and then SetData, which dresses the entry in one of two
 * layouts and writes its texts. A press on Start first passes the pet energy check and then goes
 * back to MatchPanel::DoMatchCompetitor or on to the pet screen.
 */
#include "online/PreMatchItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/MatchPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/StartLevelPanel.h"

namespace {

// The parts an entry moves between its two layouts.
constexpr const char* kLaidOut[] = {"TitleBk", "RuChangZiGeText", "Rewards", "ShengLiJiangLiText", "StartButton"};

// Both rects have to sit under parents of the same size for the copy to land in the same place,
// since anchors are relative to the parent.
void CopyRect(engine::ui::RectTransform& to, const engine::ui::RectTransform& from) {
  to.anchorMin = from.anchorMin;
  to.anchorMax = from.anchorMax;
  to.pivot = from.pivot;
  to.anchoredPosition = from.anchoredPosition;
  to.sizeDelta = from.sizeDelta;
}

}  // namespace

// Returns null, with the half-built entry destroyed, when a part is missing; MatchPanel then
// empties its whole list.
PreMatchItem* PreMatchItem::Create(engine::ui::UISystem& ui, engine::Handle parent, MatchPanel* panel) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(MatchPanel::kLayout, "PreMatchItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreMatchItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreMatchItem>();
  item.matchPanel_ = panel;
  item.bkImage = Find<UIImage>(*root, "Bk");
  item.titleBkImage = Find<UIImage>(*root, "TitleBk");
  item.saiChangBiaoTiText = Find<UIText>(*root, "TitleBk/SaiChangBiaoTiText");
  item.ruChangZiGeText = Find<UIText>(*root, "RuChangZiGeText");
  item.victoryRewardValueText = Find<UIText>(*root, "Rewards/Victory/ValueText");
  item.failRewardValueText = Find<UIText>(*root, "Rewards/Fail/ValueText");
  item.shengLiJiangLiText = Find<UIText>(*root, "ShengLiJiangLiText");
  item.startButtonText = Find<UIText>(*root, "StartButton/Text");
  item.startButtonGo = Find(*root, "StartButton");
  bool complete = item.bkImage && item.titleBkImage && item.saiChangBiaoTiText && item.ruChangZiGeText &&
                  item.victoryRewardValueText && item.failRewardValueText && item.shengLiJiangLiText &&
                  item.startButtonText && item.startButtonGo;
  // Both layouts are checked in full, whichever this entry will use, because ApplyLayout
  // dereferences their parts without testing them.
  for (const char* layout : {"OddLayout", "EvenLayout"}) {
    complete = complete && Find<UIImage>(*root, std::string(layout)) && Find<RectTransform>(*root, std::string(layout) + "/Card");
    for (const char* part : kLaidOut) complete = complete && Find<RectTransform>(*root, std::string(layout) + "/" + part);
  }
  if (!complete) {
    std::fprintf(stderr, "PreMatchItem: %s lacks an element the entry needs\n", MatchPanel::kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  BindActions(*root, {{"OnStartButtonClick", [q = &item](int) { q->OnStartButtonClick(); }}});
  return &item;
}

// Splits the stages into five bands, 0 to 4, that widen with the player's progress. Passed level
// 250 gives w = (200 + 100) / 50 = 6, so stages 1 to 6 are band 0 and stage 7 starts band 1. The +
// 1 moves level 99 into the next hundred, where w is 4. The clamp keeps later stages in band 4,
// and the lower limit on w avoids a division by zero.
int PreMatchItem::TitleBand(int stage) {
  const int w = ((GameDatas::roleEnCryptData.passGameLevel() + 1) / 100 * 100 + 100) / 50;
  return std::clamp((stage - 1) / std::max(w, 1), 0, 4);
}

void PreMatchItem::SetData(int stage) {
  // Stored first because RefreshText reads it.
  matchStage = stage;
  gameObject().SetName("Stage" + std::to_string(stage));
  ApplyLayout(stage % 2 == 1);
  titleBkImage->texture = "MatchTitleBk/" + std::to_string(TitleBand(stage));
  RefreshText();
}

// The two layout nodes serve as models: the entry's own parts take over their look and rects, so
// the same objects, texts and button serve odd and even stages alike.
void PreMatchItem::ApplyLayout(bool odd) {
  using namespace engine::ui;
  const std::string layout = odd ? "OddLayout" : "EvenLayout";
  const auto* look = Find<UIImage>(gameObject(), layout);
  bkImage->texture = look->texture;
  bkImage->type = look->type;
  bkImage->border = look->border;
  bkImage->color = look->color;
  CopyRect(*RectOf(bkImage->gameObject()), *Find<RectTransform>(gameObject(), layout + "/Card"));
  for (const char* part : kLaidOut)
    if (auto* to = Find<RectTransform>(gameObject(), part)) CopyRect(*to, *Find<RectTransform>(gameObject(), layout + "/" + part));
}

void PreMatchItem::RefreshText() {
  const std::string stage = std::to_string(matchStage);
  // The localized texts carry a "*" where the number belongs.
  saiChangBiaoTiText->text = CommonDefine::ReplaceAll(Localization_Text::SaiChangBiaoTiText(), "*", stage);
  ruChangZiGeText->text = CommonDefine::ReplaceAll(Localization_Text::RuChangZiGeText(), "*", stage);
  victoryRewardValueText->text = CommonDefine::NumberToString2(GameCore::GetMatchReward(matchStage, true));
  failRewardValueText->text = CommonDefine::NumberToString2(GameCore::GetMatchReward(matchStage, false));
  // The points a victory adds to the player's and the country's ranking.
  shengLiJiangLiText->text = CommonDefine::ReplaceAll(Localization_Text::ShengLiJiangLiText(), "*", std::to_string(matchStage + 9));
  startButtonText->text = Localization_Text::StartMatchButtonText();
}

// The energy check may answer later, when RefreshMatch has already destroyed this entry, so the
// callbacks keep copies of the scene, handle and stage instead of this.
void PreMatchItem::OnStartButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  const int stage = matchStage;
  auto self = [s, handle]() -> PreMatchItem* {
    engine::GameObject* o = s->Get(handle);
    return o ? o->GetComponent<PreMatchItem>() : nullptr;
  };
  // The first callback goes on to the search, the second leads to the pet screen.
  CheckPetEnergyThen(
      [self, stage] {
        if (PreMatchItem* item = self(); item && item->matchPanel_) item->matchPanel_->DoMatchCompetitor(stage);
      },
      [self] {
        // Tested before anything is hidden, so without a pet screen the player stays on the match
        // screen and sees a prompt.
        if (!LobbyNavigation::openPet) {
          Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
          return;
        }
        if (PreMatchItem* item = self(); item && item->matchPanel_) item->matchPanel_->HidePanel();
        LobbyNavigation::openPet();
      });
}
