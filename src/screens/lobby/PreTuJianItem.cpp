/*
 * Builds a codex entry from a template and draws it in one of three states: still collecting,
 * complete but not activated, or activated. SetData works the state out anew from the player's
 * codex and keeps none of it on the entry beyond the id. A tap activates the entry through
 * GameCore and then runs SetData again, so the picture follows the stored codex.
 */
#include "screens/lobby/PreTuJianItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/GameCore.h"

namespace {

constexpr const char* kLayout = "ui/lobby/tujian_item.json";

}  // namespace

PreTuJianItem* PreTuJianItem::Create(engine::ui::UISystem& ui, engine::Handle parent) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(kLayout, "PreTuJianItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreTuJianItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreTuJianItem>();
  item.tuJianImage = Find<UIImage>(*root, "Picture/TuJianImage");
  // buWeiImageList has four slots, so TuJianBuWeiCount must not exceed four. A smaller count would
  // leave null slots, and the completeness check below would reject the entry.
  for (int i = 0; i < GameDatas::TuJianBuWeiCount; ++i)
    item.buWeiImageList[i] = Find<UIImage>(*root, "Picture/Part" + std::to_string(i) + "/Image");
  item.tuJianText = Find<UIText>(*root, "Caption/TuJianText");
  item.skillNameText = Find<UIText>(*root, "NamePlate/SkillNameText");
  item.skillNamePlateGo = Find(*root, "NamePlate");
  item.xiaoHongDianGo = Find(*root, "XiaoHongDian");
  BindActions(*root, {{"OnTuJianButtonClick", [p = &item](int) { p->OnTuJianButtonClick(); }}});
  const bool complete = item.tuJianImage && item.tuJianText && item.skillNameText && item.skillNamePlateGo &&
                        item.xiaoHongDianGo &&
                        std::all_of(item.buWeiImageList.begin(), item.buWeiImageList.end(), [](auto* p) { return p; });
  if (!complete) {
    std::fprintf(stderr, "PreTuJianItem: %s lacks an element the entry needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  return &item;
}

void PreTuJianItem::SetData(int id) {
  tuJianId = id;
  const std::string picture = "SkillImages/" + std::to_string(id);
  tuJianImage->texture = picture;
  const PlayerTuJian& codex = GameDatas::playerTuJian;
  const auto& collected = codex.shouJiTuJianBuWeiIdList;
  for (int i = 0; i < GameDatas::TuJianBuWeiCount; ++i) {
    buWeiImageList[i]->texture = picture;
    // Part ids are numbered in blocks per entry: with four parts, entry 7 owns ids 28 to 31, and
    // its part 2 is 30.
    const int partId = id * GameDatas::TuJianBuWeiCount + i;
    buWeiImageList[i]->gameObject().SetActive(std::find(collected.begin(), collected.end(), partId) != collected.end());
  }
  // Both start hidden so that a reused entry loses its earlier state; only the branches below turn
  // one of them on.
  skillNamePlateGo->SetActive(false);
  xiaoHongDianGo->SetActive(false);

  const int count = codex.GetShouJiTuJianBuWeiCount(id);
  // An incomplete entry stops here with its progress, such as 3/4, and never reaches the
  // activation states.
  if (count < GameDatas::TuJianBuWeiCount) {
    tuJianText->text = Localization_Text::TuJianShouJiJinDuText() + std::string(CommonDefine::noBreakSpace) +
                       std::to_string(count) + "/" + std::to_string(GameDatas::TuJianBuWeiCount);
    return;
  }
  const auto& active = codex.jiHuoTuJianIdList;
  if (std::find(active.begin(), active.end(), id) != active.end()) {
    skillNamePlateGo->SetActive(true);
    const auto skill = GameDatas::gameSkillDatas.find(id);
    skillNameText->text = std::string(CommonDefine::WhiteColor) +
                          (skill == GameDatas::gameSkillDatas.end() ? std::to_string(id) : skill->second.skillName) +
                          "</color>";
    // Rounded before the cast, because a float ratio times 100 can land just under the whole
    // number: 0.02 may give 1.9999999, which a bare cast would turn into 1.
    const int percent = static_cast<int>(
        CommonDefine::RoundHalfEven(static_cast<double>(GameDatas::TuJianBaoJiGaiLv) * 100));
    tuJianText->text = CommonDefine::ReplaceStar(Localization_Text::TuJianZengJiaBaoJiText(), std::to_string(percent));
  } else {
    // All parts are there but the id is not in the active list, so the dot invites the tap that
    // activates it.
    xiaoHongDianGo->SetActive(true);
    tuJianText->text = Localization_Text::DianJiJiHuoText();
  }
}

void PreTuJianItem::OnTuJianButtonClick() {
  if (onTap) {
    onTap();
    return;
  }
  SoundController::Play(enSoundType::ButtonSound);
  // A refused activation leaves the entry as drawn, with only the button sound played. On success
  // the entry is redrawn before the second sound.
  if (!GameCore::DoJiHuoTuJian(tuJianId)) return;
  SetData(tuJianId);
  SoundController::Play(enSoundType::EnhanceSuccess);
}
