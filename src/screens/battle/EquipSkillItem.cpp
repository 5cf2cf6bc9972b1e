// The HUD's skill slots: creating, finding and removing them, and each slot's display with its
// ticketed animation queue (one experience point per step) and the max-level bonus.
#include <algorithm>
#include <cstdio>

#include "battle/GameManager.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "screens/battle/GamePanel.h"

namespace ui = engine::ui;

namespace {

constexpr const char* kLayout = "ui/battle/game_panel.json";
constexpr float kFillSeconds = 0.2f;    // one step's bar fill takes this long
constexpr float kStarPopScale = 3.0f;   // a new star appears this much larger
constexpr float kStarShrinkSpeed = 30;  // scale units per second back to 1

// Experience a level needs for the next: 1, 2, 4, 8.
int NeedOf(int level) { return 1 << std::clamp(level - 1, 0, 30); }

void PlaySound(enSoundType type) {
  if (SoundController* s = SoundController::Instance()) s->PlaySound(type);
}

}  // namespace

// [SECTION] The slots of the HUD

PreEquipSkillItem* GamePanel::CreateEquipSkill(SkillBase& skill) {
  const auto position = static_cast<int>(equipSkillItemGoList.size());
  if (position >= kSkillPositionCount || !ui_) return nullptr;
  const ui::LayoutResult built =
      ui_->BuildTemplate(kLayout, "PreEquipSkillItem", skillPositionList[position]->gameObject().handle());
  engine::GameObject* root = scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "GamePanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& slot = root->AddComponent<PreEquipSkillItem>();
  slot.image = ui::Find<ui::UIImage>(*root, "Frame/Image");
  slot.skillNameText = ui::Find<ui::UIText>(*root, "SkillNameText");
  slot.skillExpSliderImage = ui::Find<ui::UIImage>(*root, "SkillExpSlider/Fill");
  slot.skillExpValueText = ui::Find<ui::UIText>(*root, "SkillExpSlider/SkillExpValueText");
  for (int i = 0; i < PreEquipSkillItem::kMaxLevel; ++i)
    slot.levelStars[i] = ui::Find(*root, "Stars/Star" + std::to_string(i));
  PreEquipSkillItem* self = &slot;
  ui::BindActions(*root, {{"OnSkillButtonClick", [self](int) { self->OnSkillButtonClick(); }}});
  slot.SetData(skill);
  equipSkillItemGoList.push_back(&slot);
  return &slot;
}

PreEquipSkillItem* GamePanel::RefreshEquipSkills(SkillBase& skill) {
  for (PreEquipSkillItem* slot : equipSkillItemGoList) {
    if (slot->skillBase != &skill) continue;
    slot->gameObject().SetActive(true);
    slot->RefreshData();
    return slot;
  }
  return nullptr;
}

void GamePanel::DoRemoveEquipSkill(PreEquipSkillItem* slot) {
  const auto it = std::find(equipSkillItemGoList.begin(), equipSkillItemGoList.end(), slot);
  if (it == equipSkillItemGoList.end()) return;
  equipSkillItemGoList.erase(it);
  GameManager* gm = GameManager::gameManagerInsta;
  if (SkillBase* skill = slot->skillBase) {
    skill->StopSkill();
    slot->skillBase = nullptr;
    if (gm && gm->zhanDouBaseDatas) gm->zhanDouBaseDatas->playerSkills.erase(skill->skillId);
  }
  scene().Destroy(slot->owner());
  // The remaining slots close up, left to right.
  for (std::size_t i = 0; i < equipSkillItemGoList.size(); ++i) {
    engine::GameObject& o = equipSkillItemGoList[i]->gameObject();
    o.SetParent(skillPositionList[i]->gameObject().handle());
    if (auto* rt = ui::RectOf(o)) rt->anchoredPosition = {0, 0};
    o.SetLocalPosition({0, 0});
  }
}

// [SECTION] One slot

void PreEquipSkillItem::SetData(SkillBase& skill) {
  engine().StopAllTasks(owner());
  refreshDataIdList.clear();
  skillBase = &skill;
  image->texture = skill.LoadSkillImage();
  if (auto it = GameDatas::gameSkillDatas.find(skill.skillId); it != GameDatas::gameSkillDatas.end())
    skillNameText->text = it->second.skillName;
  showSkillLevel = skill.skillLevel();
  showSkillExp = skill.skillExp();
  for (int i = 0; i < kMaxLevel; ++i) {
    levelStars[i]->SetActive(showSkillLevel > i);
    levelStars[i]->SetLocalScale({1, 1});
  }
  ShowExp(NeedOf(showSkillLevel));
}

void PreEquipSkillItem::ShowExp(int need) {
  if (showSkillLevel >= kMaxLevel) {
    skillExpSliderImage->fillAmount = 0;
    skillExpValueText->text = Localization_Text::ZuiDaDengJiText();
    return;
  }
  skillExpSliderImage->fillAmount = static_cast<float>(showSkillExp) / static_cast<float>(need);
  skillExpValueText->text = std::to_string(showSkillExp) + "/" + std::to_string(need);
}

void PreEquipSkillItem::RefreshData() {
  if (!skillBase) return;
  if (showSkillLevel == skillBase->skillLevel() && showSkillExp == skillBase->skillExp()) return;
  if (showSkillLevel < kMaxLevel && gameObject().activeInHierarchy()) engine().StartTask(owner(), RefreshDataIe());
}

void PreEquipSkillItem::OnDisable() { refreshDataIdList.clear(); }

engine::Task PreEquipSkillItem::RefreshDataIe() {
  // 1-2. A ticket; steps run one after another in the order they were asked for.
  const int ticket = refreshDataId++;
  refreshDataIdList.push_back(ticket);
  while (refreshDataIdList.front() != ticket) co_await engine::NextFrame();

  // 3. One experience point on the display.
  ++showSkillExp;
  int need = NeedOf(showSkillLevel);
  bool levelUp = false;
  float target = 0;
  if (showSkillExp >= need) {
    ++showSkillLevel;
    showSkillExp = 0;
    need = NeedOf(showSkillLevel);
    levelUp = true;
    target = 1;
  } else {
    // The point this step shows: the bar ends where the text below says it is.
    target = static_cast<float>(showSkillExp) / static_cast<float>(need);
  }

  // 4. The bar fills toward the target in a fifth of a second.
  float fill = skillExpSliderImage->fillAmount;
  const float speed = (target - fill) / kFillSeconds;
  // Each frame shows its part of the fill, the full bar included.
  while (fill < target) {
    fill += speed * engine().time().deltaTime;
    skillExpSliderImage->fillAmount = std::min(fill, target);
    co_await engine::NextFrame();
  }
  skillExpSliderImage->fillAmount = target;

  // 5.
  ShowExp(need);

  // 6. A new star pops in.
  if (levelUp) {
    PlaySound(enSoundType::Coin);
    engine::GameObject* star = levelStars[std::clamp(showSkillLevel - 1, 0, kMaxLevel - 1)];
    star->SetActive(true);
    float scale = kStarPopScale;
    star->SetLocalScale({scale, scale});
    while (scale > 1) {
      co_await engine::NextFrame();
      scale = std::max(1.0f, scale - kStarShrinkSpeed * engine().time().deltaTime);
      star->SetLocalScale({scale, scale});
    }
  }

  // 7.
  refreshDataIdList.erase(refreshDataIdList.begin());

  // 8. Reaching the top level gives every other skill below it one point, which flies in.
  if (!levelUp || showSkillLevel != kMaxLevel) co_return;
  GameManager* gm = GameManager::gameManagerInsta;
  ZhanDouBaseDatas* battle = gm ? gm->zhanDouBaseDatas.get() : nullptr;
  if (!battle) co_return;
  std::vector<SkillBase*> raised;
  for (auto& [id, skill] : battle->playerSkills) {
    if (&skill == skillBase || skill.skillLevel() >= kMaxLevel) continue;
    skill.AddOneExp();
    raised.push_back(&skill);
  }
  Dialogs::ShowPrompt(CommonDefine::ReplaceStar(Localization_Text::JiNengManXingText(), skillNameText->text), false);
  if (gm->gamePanel) gm->gamePanel->StartMaxLevelFlights(std::move(raised));
}

void PreEquipSkillItem::OnSkillButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->skillInfoPanel && skillBase) gm->skillInfoPanel->ShowPanel(skillBase->skillId, this);
}
