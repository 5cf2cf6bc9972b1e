/*
 * Builds an equipment card from a template and fills it from one piece. Create finds the widgets
 * by path and hands the card out only when they are all present, so the other methods use them
 * without null checks. SetData stores the piece first, because the lock and red dot refreshes at
 * its end read the stored piece. The preview flag is kept apart from the piece and survives a new
 * SetData. Taps go to the callbacks when these are set, otherwise to the game's own equipment
 * screens.
 */
#include "screens/lobby/PreEquipmentItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/GameCore.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentPanel.h"

namespace {

// Changes the first occurrence alone; a text without the placeholder comes back as it was.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
  if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Looks for this very pointer in the player's list, so null or a piece that merely looks the same
// does not count as owned.
bool Owned(const EquipmentPtr& e) {
  const auto& list = GameDatas::playerEquipmentList;
  return e && std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

PreEquipmentItem* PreEquipmentItem::Create(engine::ui::UISystem& ui, engine::Handle parent) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(kLayout, "PreEquipmentItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreEquipmentItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreEquipmentItem>();
  item.bkImage = Find<UIImage>(*root, "Body/BkImage");
  item.equipmentImage = Find<UIImage>(*root, "Body/BkImage/EquipmentImage");
  item.equipmentNameText = Find<UIText>(*root, "Body/EquipmentNameText");
  item.typeAndQualityText = Find<UIText>(*root, "Body/TypeAndQualityText");
  item.recastCountText = Find<UIText>(*root, "Body/RecastCountText");
  // Gathers every lookup into one flag, so a layout with several missing elements is rejected
  // once, at the end.
  bool complete = item.bkImage && item.equipmentImage && item.equipmentNameText && item.typeAndQualityText &&
                  item.recastCountText;
  for (int i = 0; i < kHoleCount; ++i) {
    const std::string hole = "Holes/Hole" + std::to_string(i);
    item.genGridLockGoList[i] = Find(*root, "Body/" + hole + "/Cover");
    item.gemImageList[i] = Find<UIImage>(*root, "Body/" + hole + "/GemImage");
    complete = complete && item.genGridLockGoList[i] && item.gemImageList[i];
  }
  item.attackFlgGo = Find(*root, "Body/AttackFlg");
  item.hpFlgGo = Find(*root, "Body/HpFlg");
  item.baseBonusText = Find<UIText>(*root, "Body/BaseBonusText");
  item.extraBonusText = Find<UIText>(*root, "Body/ExtraBonusText");
  item.suoFlgButtonGo = Find(*root, "Body/SuoFlgButton");
  item.lockGo = Find(*root, "Body/SuoFlgButton/Lock");
  item.unLockGo = Find(*root, "Body/SuoFlgButton/UnLock");
  item.rechargeLevelGo = Find(*root, "Body/Recharge");
  for (int i = 0; i < kMaxRechargeLevel; ++i) {
    item.rechargeLevelGoList[i] = Find(*root, "Body/Recharge/Pip" + std::to_string(i));
    complete = complete && item.rechargeLevelGoList[i];
  }
  item.xiaoHongDianGo = Find(*root, "Body/XiaoHongDian");
  item.bodyGo = Find(*root, "Body");
  complete = complete && item.attackFlgGo && item.hpFlgGo && item.baseBonusText && item.extraBonusText &&
             item.suoFlgButtonGo && item.lockGo && item.unLockGo && item.rechargeLevelGo && item.xiaoHongDianGo && item.bodyGo;
  // The half-bound card is destroyed here, otherwise it would stay under the parent with null
  // widgets that SetData dereferences.
  if (!complete) {
    std::fprintf(stderr, "PreEquipmentItem: %s lacks an element the card needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The handlers hold the component's plain address, so they are valid only as long as the card
  // itself.
  BindActions(*root, {{"OnEquipmentClick", [p = &item](int) { p->OnEquipmentClick(); }},
                      {"OnSuoFlgButtonClick", [p = &item](int) { p->OnSuoFlgButtonClick(); }}});
  return &item;
}

void PreEquipmentItem::SetData(const EquipmentPtr& e) {
  equipment = e;
  // With a null piece the widgets keep what they showed before; only the stored piece is cleared,
  // which makes later taps without a callback do nothing more than play the sound.
  if (!e) return;
  bkImage->texture = e->LoadBkSprite();
  equipmentImage->texture = e->LoadEquipmentSprite();
  equipmentNameText->text = e->GetEquipmentName();
  typeAndQualityText->text = Localization_Text::GetEquipmentTypeString(e->GetEquipmentType()) + " " +
                             Localization_Text::GetEquipmentQualityText(e->GetEquipmentQuality());

  // Capped because the covers and gem pictures are arrays of kHoleCount. With 2 holes, covers 2
  // and 3 are on, and a gem shows only if its key in inlayGems is 0 or 1.
  const int holes = std::min(GameCore::GetHoleCount(*e), kHoleCount);
  for (int i = 0; i < kHoleCount; ++i) {
    genGridLockGoList[i]->SetActive(i >= holes);
    const auto gem = e->inlayGems.find(i);
    const bool shown = i < holes && gem != e->inlayGems.end();
    gemImageList[i]->gameObject().SetActive(shown);
    if (shown) gemImageList[i]->texture = "GemImages/" + std::to_string(gem->second);
  }

  recastCountText->text = Localization_Text::ChongZhuCiShuText() + std::to_string(e->recastCount()) + "/" +
                          std::to_string(GameDatas::MaxRecastCount);

  // Both flags go off for every piece; the bonus line's own wording tells attack from health.
  attackFlgGo->SetActive(false);
  hpFlgGo->SetActive(false);
  // Attack wins: a piece with both bonuses shows only its attack. Attack is a ratio, so 0.25 is
  // formatted from 25 with a percent sign, while health is a plain amount. With neither, the text
  // is cleared so that a reused card does not keep the last piece's bonus.
  if (const double attack = e->GetAllSkillAttackBonus(); attack > 0) {
    const auto percent = static_cast<long long>(CommonDefine::RoundHalfEven(attack * 100));
    baseBonusText->text = Localization_Text::GongJiLiText() + "+" + CommonDefine::NumberToString2(percent) + "%";
  } else if (const long hp = e->GetBasePlayerHpBonus(); hp > 0) {
    baseBonusText->text = Localization_Text::ShengMingLiText() + "+" + CommonDefine::NumberToString2(hp);
  } else {
    baseBonusText->text.clear();
  }

  std::string lines;
  for (const ExtraBonus& bonus : e->GetExtraBonusList()) {
    const auto skill = GameDatas::gameSkillDatas.find(bonus.skillId);
    // A skill missing from the table is shown by its id instead of dropping the line.
    const std::string skillName =
        skill == GameDatas::gameSkillDatas.end() ? std::to_string(bonus.skillId) : skill->second.skillName;
    std::string line = ReplaceFirst(Localization_Text::ZhuangBeiFuJiaSuXingText(), "*1", skillName);
    line = ReplaceFirst(line, "*2", Localization_Text::GetExtraBonusTypeString(bonus.extraBonusType));
    const auto percent = static_cast<long long>(CommonDefine::RoundHalfEven(bonus.extraBonusValue * 100));
    line += " +" + CommonDefine::NumberToString(percent) + "%";
    // The break goes before each line but the first, so the text has no empty line at its end.
    if (!lines.empty()) lines += CommonDefine::LineString;
    lines += line;
  }
  extraBonusText->text = lines;

  RefreshLock();
  const int recharge = e->rechargeLevel();
  rechargeLevelGo->SetActive(recharge > 0);
  // At recharge 3, pips 0 to 2 are on and 3 and 4 off; a level above kMaxRechargeLevel simply
  // lights them all.
  for (int i = 0; i < kMaxRechargeLevel; ++i) rechargeLevelGoList[i]->SetActive(i < recharge);
  RefreshXiaoHongDian();
}

void PreEquipmentItem::SetPreview(bool preview) {
  // Set before the dot is refreshed below, since that refresh reads the flag.
  preview_ = preview;
  suoFlgButtonGo->SetActive(!preview);
  if (auto* button = gameObject().GetComponent<engine::ui::UIButton>()) {
    button->interactable = !preview;
    button->navigable = !preview;
  }
  RefreshXiaoHongDian();
}

void PreEquipmentItem::RefreshLock() {
  // No piece counts as unlocked, so exactly one of the two looks is on.
  const bool locked = equipment && equipment->isLock;
  lockGo->SetActive(locked);
  unLockGo->SetActive(!locked);
}

// The order decides when several reasons hold: a worn piece that can be both enhanced and inlaid
// gives "0". An unworn piece can only give "1".
std::string PreEquipmentItem::XiaoHongDianReason(const EquipmentPtr& e) {
  if (!Owned(e)) return "";
  if (e->isEquip) {
    // The level is checked first, so the cost is not asked for at the maximum level. Souls equal
    // to the cost are enough.
    if (e->enhanceLevel() < GameDatas::MaxEnhanceLevel &&
        GameDatas::roleEnCryptData.equipmentSoul() >= e->GetEnhanceCostEquipmentSoul())
      return "0";
    if (GameCore::CanInlayMore(*e)) return "2";
    return "";
  }
  // One worn piece of the same type silences the dot, however good this piece is. While none is
  // worn, two bag pieces of that type both give "1".
  for (const EquipmentPtr& other : GameDatas::playerEquipmentList)
    if (other && other->isEquip && other->GetEquipmentType() == e->GetEquipmentType()) return "";
  return "1";
}

void PreEquipmentItem::RefreshXiaoHongDian() {
  const std::string reason = preview_ ? std::string() : XiaoHongDianReason(equipment);
  // With no reason the object keeps its previous name, so the name means something only while the
  // dot is active.
  xiaoHongDianGo->SetActive(!reason.empty());
  // The tutorial reads why the dot shows from its name.
  if (!reason.empty()) xiaoHongDianGo->SetName(reason);
}

void PreEquipmentItem::OnSuoFlgButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipment || preview_) return;
  // A lock the store refused is not kept: the card goes on showing what is saved, or quick
  // retrieve would later dismantle a piece the player saw locked.
  const bool saved = GameCore::DoSetEquipmentLock(equipment, !equipment->isLock);
  RefreshLock();
  if (!saved) return;
  // The callback replaces the equipment screen's refresh, so a caller that sets it must redraw its
  // own lists.
  if (onLockChanged) {
    onLockChanged();
    return;
  }
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->equipmentPanel && gm->equipmentPanel->IsShowing()) gm->equipmentPanel->RefreshEquipments();
}

void PreEquipmentItem::OnEquipmentClick() {
  // Comes before the sound and the checks, so the callback also runs for a preview or an empty
  // card and plays any sound itself.
  if (onTap) {
    onTap();
    return;
  }
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipment || preview_) return;
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->equipmentInfoPanel) gm->equipmentInfoPanel->ShowPanel(equipment, CanvasCenter(), false);
}

// Half the size is added to the rectangle's corner: x 100, y 200, 300 wide and 400 high gives
// (250, 400). Without a RectTransform the result is a default Vec2.
engine::Vec2 PreEquipmentItem::CanvasCenter() const {
  const auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
  if (!rt) return {};
  const engine::RectF r = rt->canvasRect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}
