/*
 * Builds one row of the reward table and places the can icon by the width of the count beside it.
 * Create returns a row only when each element was found, which is why SetData checks none of them.
 * SetData may run again on the same row: the icon's position is derived from the count's anchor,
 * which stays untouched, so nothing drifts.
 */
#include "online/PreRankRewardItem.h"

#include <cstdio>

#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"

namespace {
constexpr const char* kLayout = "ui/rank/rank_panel.json";
}  // namespace

PreRankRewardItem* PreRankRewardItem::Create(engine::ui::UISystem& ui, engine::Handle parent) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(kLayout, "PreRankRewardItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreRankRewardItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreRankRewardItem>();
  item.rankFlgImage = Find<UIImage>(*root, "RankFlgImage");
  item.mingCiText = Find<UIText>(*root, "MingCiText");
  item.rewardTitleText = Find<UIText>(*root, "RewardTitleText");
  item.guanTouImage = Find<UIImage>(*root, "GuanTouImage");
  item.guanTouShuLiangText = Find<UIText>(*root, "GuanTouShuLiangText");
  if (!item.rankFlgImage || !item.mingCiText || !item.rewardTitleText || !item.guanTouImage ||
      !item.guanTouShuLiangText) {
    std::fprintf(stderr, "PreRankRewardItem: %s lacks an element the entry needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  return &item;
}

void PreRankRewardItem::SetData(int rank, const std::string& mingCiString, int guanTouShuLiang) {
  // Places 1 to 3 have a medal picture of their own; any other value falls back to picture 4.
  rankFlgImage->texture = "RankFlgImages/" + std::to_string(rank >= 1 && rank < 4 ? rank : 4);
  mingCiText->text = mingCiString;
  rewardTitleText->text = Localization_Text::RewardTitleText();
  guanTouShuLiangText->text = "x" + std::to_string(guanTouShuLiang);
  // The count is as wide as its digits, right-aligned; the can sits just before its first one.
  auto& count = guanTouShuLiangText->rectTransform();
  count.sizeDelta.x = guanTouShuLiangText->PreferredWidth();
  // With the count's right edge at x 200 and a width of 50, its left edge is 150 and the icon's
  // middle goes to 120. The width has to be measured after the new text is set.
  const float countLeft = count.anchoredPosition.x - count.sizeDelta.x;
  guanTouImage->rectTransform().anchoredPosition.x = countLeft - kCanIconGap;
}
