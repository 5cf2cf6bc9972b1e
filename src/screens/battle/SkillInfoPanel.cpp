// The skill detail window: opened from a HUD slot it shows the slot's level and offers
// "Remove"; opened from a skill list it shows level 1 without it.
#include <cstdio>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "battle/SkillBase.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"

namespace ui = engine::ui;

namespace {

constexpr const char* kLayout = "ui/battle/skill_info.json";
// The values list starts under the description and ends above the Remove button when it
// shows; with Remove the seven lines of the longest list still fit without scrolling.
constexpr float kScrollTop = 320, kScrollBottom = 52, kScrollBottomWithRemove = 168;

}  // namespace

SkillInfoPanel* SkillInfoPanel::Create(ui::UISystem& uiSystem, engine::Handle canvasParent) {
  const ui::LayoutResult built = uiSystem.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = uiSystem.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "SkillInfoPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<SkillInfoPanel>();
  p.box1Rect = ui::Find<ui::RectTransform>(*root, "Box1");
  p.skillImage = ui::Find<ui::UIImage>(*root, "Box1/IconBk/SkillImage");
  p.skillNameText = ui::Find<ui::UIText>(*root, "Box1/SkillNameText");
  p.skillPowerText = ui::Find<ui::UIText>(*root, "Box1/SkillPowerText");
  p.skillDescText = ui::Find<ui::UIText>(*root, "Box1/SkillDescText");
  p.scrollViewRect = ui::Find<ui::RectTransform>(*root, "Box1/ScrollView");
  p.contentRect = ui::Find<ui::RectTransform>(*root, "Box1/ScrollView/Viewport/Content");
  p.skillValueText = ui::Find<ui::UIText>(*root, "Box1/ScrollView/Viewport/Content/SkillValueText");
  p.yiChuJiNengButtonText = ui::Find<ui::UIText>(*root, "Box1/ButtonGo/YiChuJiNengButtonText");
  p.closeText = ui::Find<ui::UIText>(*root, "Box1/CloseText");
  if (engine::GameObject* button = ui::Find(*root, "Box1/ButtonGo")) p.buttonGo = button->handle();
  if (!p.box1Rect || !p.skillImage || !p.skillNameText || !p.skillPowerText || !p.skillDescText || !p.scrollViewRect ||
      !p.contentRect || !p.skillValueText || !p.yiChuJiNengButtonText || !p.closeText || p.buttonGo.IsNull()) {
    std::fprintf(stderr, "SkillInfoPanel: %s lacks one of the window's elements\n", kLayout);
    uiSystem.scene().Destroy(root->handle());
    return nullptr;
  }
  SkillInfoPanel* self = &p;
  ui::BindActions(*root, {{"OnButtonClick", [self](int) { self->OnButtonClick(); }},
                          {"OnCloseButtonClick", [self](int) { self->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<ui::UIPanel>()) panel->onBack = [self] { self->OnCloseButtonClick(); };
  root->SetActive(false);
  return &p;
}

void SkillInfoPanel::ShowPanel(int skillId, PreEquipSkillItem* slot) {
  const auto data = GameDatas::gameSkillDatas.find(skillId);
  if (data == GameDatas::gameSkillDatas.end()) return;
  // 1. Over every other screen of its canvas.
  gameObject().SetActive(true);
  ui::SetAsLastSibling(gameObject());
  yiChuJiNengButtonText->text = Localization_Text::YiChuJiNengButtonText();
  closeText->text = Localization_Text::DianJiKongBaiGuanBiText();
  equipSkillItem = slot;
  const int level = slot && slot->skillBase ? slot->skillBase->skillLevel() : 1;

  // 2.
  skillImage->texture = "SkillImages/" + std::to_string(skillId);
  skillNameText->text = data->second.skillName;
  if (slot) skillNameText->text += " " + CommonDefine::ReplaceStar(Localization_Text::JiNengDengJiText(), std::to_string(level));

  // 3. The power the worn equipment gives this skill.
  skillDescText->text = data->second.skillString;
  const auto bonus = GameCore::GetSkillBonus();
  const auto b = bonus.find(skillId);
  const double power = CommonDefine::RoundHalfEven(b != bonus.end() ? b->second : 0.0, 2);
  skillPowerText->text = Localization_Text::SkillBonusButtonText2() + ": <color=#FFEA5E>" +
                         CommonDefine::NumberToString(power) + "</color>";

  // 4. The values over the levels; the list is as tall as its text.
  skillValueText->text = GameCore::GetSkillString(skillId, level);
  contentRect->sizeDelta.y = skillValueText->PreferredHeightAt(contentRect->size().x);
  if (auto* scroll = scrollViewRect->gameObject().GetComponent<ui::UIScrollView>()) scroll->SetScrollOffset({0, 0});

  // 5. Remove only for a HUD slot.
  if (engine::GameObject* button = scene().Get(buttonGo)) button->SetActive(slot != nullptr);
  box1Rect->sizeDelta.y = slot ? kBoxHeightWithRemove : kBoxHeight;
  // The list is stretched inside the box: its bottom inset is a negative size change.
  const float top = kScrollTop, bottom = slot ? kScrollBottomWithRemove : kScrollBottom;
  scrollViewRect->sizeDelta.y = -(top + bottom);
  scrollViewRect->anchoredPosition.y = (top - bottom) * 0.5f;
}

void SkillInfoPanel::OnButtonClick() {
  if (SoundController* s = SoundController::Instance()) s->PlaySound(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  PreEquipSkillItem* slot = equipSkillItem;
  if (!slot) return;
  if (gm && gm->gamePanel) gm->gamePanel->DoRemoveEquipSkill(slot);
  if (gm && gm->selectSkillPanel) gm->selectSkillPanel->RefreshShowSkill();
  Dialogs::ShowPrompt(Localization_Text::ChengGongYiChuJiNengText(), false);
  HidePanel();
}

void SkillInfoPanel::OnCloseButtonClick() { HidePanel(); }

void SkillInfoPanel::HidePanel() {
  equipSkillItem = nullptr;
  gameObject().SetActive(false);
}
