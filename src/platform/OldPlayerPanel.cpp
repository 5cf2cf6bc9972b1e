#include "platform/OldPlayerPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/SetPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/PreEquipmentItem.h"

namespace {

constexpr const char* kLayout = "ui/settings/old_player.json";
// The gift is a new piece, as a won battle would give it: enhanced nowhere, at the first stage.
constexpr int kGiftStage = 1;

// A flat picture turned about its vertical axis shows as narrower by the cosine of the angle.
void SetTurn(engine::GameObject& tile, float degrees) {
  const float width = std::cos(degrees * std::numbers::pi_v<float> / 180.0f);
  tile.SetLocalScale({std::max(width, 0.0f), 1.0f});
}

void RefreshEquipmentXiaoHongDian() {
  if (OldPlayerPanel::refreshEquipmentXiaoHongDianHook) OldPlayerPanel::refreshEquipmentXiaoHongDianHook();
}

}  // namespace

OldPlayerPanel* OldPlayerPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  engine::Handle parent = canvasParent;
  if (!ui.scene().Get(parent)) parent = ui.CreateCanvas("OldPlayerPanelCanvas", 810).handle();
  const auto built = ui.LoadLayout(kLayout, parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "OldPlayerPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& panel = root->AddComponent<OldPlayerPanel>();
  panel.ui_ = &ui;
  panel.titleText = Find<UIText>(*root, "Box/TitleBk/TitleText");
  panel.equipButtonText = Find<UIText>(*root, "Box/EquipButton/EquipButtonText");
  panel.closeText = Find<UIText>(*root, "Box/CloseText");
  panel.tileRoot = Find(*root, "Box/ShowRoot/TileRoot");
  panel.glowGo = Find(*root, "Box/ShowRoot/GlowImage");
  const bool complete = panel.titleText && panel.equipButtonText && panel.closeText && panel.tileRoot && panel.glowGo;
  const std::vector<std::string> unbound =
      BindActions(*root, {{"OnEquipButtonClick", [p = &panel](int) { p->OnEquipButtonClick(); }},
                          {"OnCloseButtonClick", [p = &panel](int) { p->OnCloseButtonClick(); }}});
  // Back is the tap outside the box.
  if (auto* modal = root->GetComponent<UIPanel>()) modal->onBack = [p = &panel] { p->OnCloseButtonClick(); };
  root->SetActive(false);
  if (!complete || !unbound.empty()) {
    std::fprintf(stderr, "OldPlayerPanel: %s lacks an element or an action\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  return &panel;
}

void OldPlayerPanel::InstallGiftHook() {
  SetPanel::oldPlayerGiftHook = [this] {
    ShowPanel();
    return true;
  };
  giftHookOwner_ = this;
}

int OldPlayerPanel::GiftEquipmentId() {
  // The quality lists keep the table's row order; the id map does not.
  const auto legendary = GameDatas::qualityEquipmentDatas.find(enEquipmentQuality::ChuanShuo);
  if (legendary == GameDatas::qualityEquipmentDatas.end()) return 0;
  for (const EquipmentData& e : legendary->second)
    if (e.equipmentType == enEquipmentType::Weapon) return e.equipmentId;
  return 0;
}

void OldPlayerPanel::ShowPanel() {
  // 1. Over every other screen of its canvas, the settings or pause screen included.
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  titleText->text = Localization_Text::OldPlayerTitleText();
  equipButtonText->text = Localization_Text::EquipButtonText();
  closeText->text = Localization_Text::DianJiKongBaiGuanBiText();

  // 2. The weapon is the player's from here on, whatever the player presses next.
  const std::vector<EquipmentPtr> added = GameCore::DoAddPlayerEquipment({GiftEquipmentId()}, {kGiftStage});
  equipment = added.empty() ? nullptr : added.front();

  // 3. Its tile; the lobby may now mark the new piece.
  BuildTile();
  RefreshEquipmentXiaoHongDian();

  // 4. The glow turns for as long as the screen shows (the task ends when it hides).
  glowGo->SetLocalRotation(0);
  if (glowTask_) engine().StopTask(glowTask_);  // shown again while open: one glow, one speed
  glowTask_ = engine().StartTask(owner(), TurnGlowIe());
  if (ui_) ui_->MarkChanged();
}

void OldPlayerPanel::BuildTile() {
  DestroyTile();
  if (!equipment || !ui_) return;
  // The gift shows as every piece does, as its card: a picture of the piece, nothing to press.
  PreEquipmentItem* card = PreEquipmentItem::Create(*ui_, tileRoot->handle());
  if (!card) return;
  card->SetData(equipment);
  card->SetPreview(true);
  equipmentTile = card->owner();
  SetTurn(card->gameObject(), kTileStartAngle);
  engine().StartTask(equipmentTile, TurnTileIe(equipmentTile));
}

void OldPlayerPanel::DestroyTile() {
  if (scene().Get(equipmentTile)) scene().Destroy(equipmentTile);
  equipmentTile = {};
}

// Real time: over the pause screen the game's clock stands still.
engine::Task OldPlayerPanel::TurnTileIe(engine::Handle tile) {
  float angle = kTileStartAngle;
  while (angle > 0) {
    co_await engine::NextFrame();
    angle = std::max(0.0f, angle - kTileTurnSpeed * engine().time().unscaledDeltaTime);
    if (engine::GameObject* o = scene().Get(tile)) SetTurn(*o, angle);
  }
}

engine::Task OldPlayerPanel::TurnGlowIe() {
  while (true) {
    co_await engine::NextFrame();
    const float angle = glowGo->local().rotation + kGlowTurnSpeed * engine().time().unscaledDeltaTime;
    glowGo->SetLocalRotation(std::fmod(angle, 360.0f));
  }
}

void OldPlayerPanel::OnEquipButtonClick() {
  // Worn at once, and said so over whatever screen is left.
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::ButtonSound);
  const bool worn = equipment && GameCore::DoEquipEquipment(equipment);
  Close();
  // A wearing the store refused is not reported: the piece stays the player's, unworn.
  if (worn) Dialogs::ShowPrompt(Localization_Text::PeiDaiChengGongTiShiText(), false);
  RefreshEquipmentXiaoHongDian();
}

// The piece stays the player's, unworn.
void OldPlayerPanel::OnCloseButtonClick() { Close(); }

void OldPlayerPanel::Close() { gameObject().SetActive(false); }

void OldPlayerPanel::OnDisable() { DestroyTile(); }

void OldPlayerPanel::OnDestroy() {
  if (giftHookOwner_ == this) {
    SetPanel::oldPlayerGiftHook = nullptr;
    giftHookOwner_ = nullptr;
  }
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->oldPlayerPanel == this) gm->oldPlayerPanel = nullptr;
}
