/*
 * Builds one achievement entry from a layout template and fills it with a row and its state.
 * Create looks up the widgets, binds the click and returns an entry only when everything was
 * found, which is why SetData uses the widgets without testing them. SetData can run again on the
 * same entry, because it switches the reward rows and state marks afresh. A click goes through
 * OnItemClick to the panel that was given to Create.
 */
#include "rules/PreAchievItem.h"

#include <cstdio>
#include <string>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/AchievPanel.h"
#include "rules/ProgressScreens.h"

namespace {

constexpr const char* kLayout = "ui/progress/achiev_panel.json";

// Reward amounts are kept as encrypted text, so they must be decrypted before they can be parsed
// as a number.
int Amount(const std::string& scrambled) { return quill::ParseNumber<int>(quill::DeCrypt(scrambled, GameCryptKey())); }

}  // namespace

PreAchievItem* PreAchievItem::Create(engine::ui::UISystem& ui, engine::Handle parent, AchievPanel* panel) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(kLayout, "PreAchievItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreAchievItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreAchievItem>();
  item.panel_ = panel;
  item.bkImage = root->GetComponent<UIImage>();
  item.conditionText = Find<UIText>(*root, "ConditionText");
  item.rewardTitleText = Find<UIText>(*root, "RewardTitleText");
  item.rewardGoldText = Find<UIText>(*root, "Rewards/Gold/RewardGoldText");
  item.rewardSoulText = Find<UIText>(*root, "Rewards/Soul/RewardSoulText");
  item.freeRefreshCountText = Find<UIText>(*root, "Rewards/FreeRefresh/FreeRefreshCountText");
  item.rewardGemText = Find<UIText>(*root, "Rewards/Gem/RewardGemText");
  item.gemImage = Find<UIImage>(*root, "Rewards/Gem/GemImage");
  // The order here has to follow enAchievRewardType, because SetData uses the type as the index.
  // Swapping two rows would show one reward's text under another's heading.
  item.rewardRowList = {Find(*root, "Rewards/Gold"), Find(*root, "Rewards/Soul"), Find(*root, "Rewards/FreeRefresh"),
                        Find(*root, "Rewards/Gem")};
  item.ReachedGo = Find(*root, "ReachedGo");
  item.NotReachedGo = Find(*root, "NotReachedGo");
  item.FinishGo = Find(*root, "FinishGo");
  item.reachedButtonText = Find<UIText>(*root, "ReachedGo/ReachedButtonText");
  item.notReachedButtonText = Find<UIText>(*root, "NotReachedGo/NotReachedButtonText");
  item.finishText = Find<UIText>(*root, "FinishGo/FinishText");
  // The lambda holds the component's address, not the local reference, so it stays valid after
  // Create returns for as long as the component lives.
  const auto unbound = BindActions(*root, {{"OnItemClick", [p = &item](int) { p->OnItemClick(); }}});
  bool complete = item.bkImage && item.conditionText && item.rewardTitleText && item.rewardGoldText &&
                  item.rewardSoulText && item.freeRefreshCountText && item.rewardGemText && item.gemImage &&
                  item.ReachedGo && item.NotReachedGo && item.FinishGo && item.reachedButtonText &&
                  item.notReachedButtonText && item.finishText && unbound.empty();
  for (engine::GameObject* row : item.rewardRowList) complete = complete && row;
  if (!complete) {
    std::fprintf(stderr, "PreAchievItem: %s lacks an element or an action the entry needs\n", kLayout);
    // Destroying the root takes the half-bound entry out of the scene, so a failed build leaves
    // nothing under the parent.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // These captions don't depend on the row, so they are set once here and SetData leaves them
  // alone.
  item.rewardTitleText->text = Localization_Text::RewardTitleText();
  item.finishText->text = Localization_Text::FinishText();
  item.reachedButtonText->text = Localization_Text::LingQuJiangLiButtonText();
  item.notReachedButtonText->text = Localization_Text::NotReachedButtonText();
  return &item;
}

void PreAchievItem::SetData(const AchievData& row, enAchievStatus state) {
  using progress_screens::Fill;
  achievData = row;
  achievStatus = state;
  // Levels and chapters are counted from 1 on screen.
  const std::string shownCondition = std::to_string(row.achievCondition() + 1);
  // A stored condition of 4 is shown as 5. A Match row has no number in its text.
  switch (row.achievType) {
    case enAchievType::Match:
      conditionText->text = Localization_Text::OneMatchText();
      break;
    case enAchievType::PassChapter:
      conditionText->text = Fill(Localization_Text::PassChapterText(), "*", shownCondition);
      break;
    case enAchievType::PassLevel:
      conditionText->text = Fill(Localization_Text::PassLevelText(), "*", shownCondition);
      break;
  }

  // All rows go dark first, so an entry that is filled again doesn't keep a reward that only its
  // former row paid.
  for (engine::GameObject* r : rewardRowList) r->SetActive(false);
  for (const auto& [type, scrambled] : row.rewardList) {
    const int amount = Amount(scrambled);
    const auto index = static_cast<std::size_t>(type);
    // A type without a row is skipped before the array is touched. A negative value is caught too,
    // as it turns into a huge unsigned index.
    if (index >= rewardRowList.size()) continue;
    rewardRowList[index]->SetActive(true);
    switch (type) {
      case enAchievRewardType::Gold:
        rewardGoldText->text = CommonDefine::NumberToString(static_cast<long long>(amount));
        break;
      case enAchievRewardType::Soul:
        rewardSoulText->text = CommonDefine::NumberToString(static_cast<long long>(amount));
        break;
      case enAchievRewardType::InitFreeRefreshCount:
        freeRefreshCountText->text = Localization_Text::FreeRefreshCountText() + std::to_string(amount);
        break;
      case enAchievRewardType::Gem:
        // For gems the amount also selects the picture: 3 gives "GemImages/3". In the text it
        // replaces "*1", while the number for "*2" comes from GameDatas and is the same for every
        // row.
        gemImage->texture = "GemImages/" + std::to_string(amount);
        rewardGemText->text = Fill(Fill(Localization_Text::RewardGemText(), "*1", std::to_string(amount)), "*2",
                                   std::to_string(GameDatas::AchievRewardGemCount));
        break;
    }
  }

  // Each mark is compared with the state on its own, so at most one of the three shows and the
  // other two are switched off.
  ReachedGo->SetActive(state == enAchievStatus::Reached);
  NotReachedGo->SetActive(state == enAchievStatus::NotReached);
  FinishGo->SetActive(state == enAchievStatus::Finish);
  const auto bk = static_cast<std::size_t>(state);
  // A state past the end of the list keeps the background the entry already had.
  if (bk < bkSpriteList.size()) bkImage->texture = bkSpriteList[bk];
}

// Hands the whole entry to the panel and changes nothing here. The status isn't tested, so the
// panel gets the call in whatever state the entry is.
void PreAchievItem::OnItemClick() {
  progress_screens::PlayButtonSound();
  if (panel_) panel_->DoFinishAchiev(*this);
}
