/*
 * Lists an entry for each skill in the game data, under a short explanation with a mark beside it.
 * Create builds the panel hidden and installs the lobby hook that opens it. ShowPanel makes the
 * entries anew each time, and OnDisable destroys them, so they exist only while the panel is in
 * use. The list holds plain pointers to objects in the scene and has to be cleared whenever those
 * are destroyed.
 */
#include "rules/TuJianPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/ProgressScreens.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/PreTuJianItem.h"

namespace {

constexpr const char* kLayout = "ui/progress/tujian_panel.json";

}  // namespace

TuJianPanel* TuJianPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "TuJianPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<TuJianPanel>();
  p.ui_ = &ui;
  p.grid = Find<UIGridLayout>(*root, "ListPanel/Viewport/Content");
  p.tuJianShuoMingText = Find<UIText>(*root, "ShuoMing/TuJianShuoMingText");
  p.tiShiFlg = Find<RectTransform>(*root, "ShuoMing/TiShiFlg");
  p.titleText = Find<UIText>(*root, "Top/Title/TitleText");
  const auto unbound = BindActions(*root, {{"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  if (!p.grid || !p.tuJianShuoMingText || !p.tiShiFlg || !p.titleText || !unbound.empty()) {
    std::fprintf(stderr, "TuJianPanel: %s lacks an element or an action the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // Captures the scene and a handle, not the panel, so the lobby button does nothing once the
  // object is gone.
  LobbyNavigation::openCodex = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<TuJianPanel>() : nullptr) panel->ShowPanel();
  };
  return &p;
}

// The hook is shared by the whole program, so it is emptied together with the panel it opens.
void TuJianPanel::OnDestroy() { LobbyNavigation::openCodex = nullptr; }

void TuJianPanel::ShowPanel() {
  using namespace engine::ui;
  gameObject().SetActive(true);
  SetAsLastSibling(gameObject());
  titleText->text = progress_screens::WithoutSizeTags(Localization_Text::TuJianTitleText());
  tuJianShuoMingText->text = Localization_Text::TuJianShuoMingText();
  // The words are centred; the mark sits left of where they start (a wrapped explanation
  // fills its box).
  RectTransform& shuoMing = tuJianShuoMingText->rectTransform();
  // Has to follow the new text, since the width is measured from it. Words 500 wide in a box of
  // 400 count as 400, which puts the mark 200 plus the gap left of the centre.
  const float width = std::min(tuJianShuoMingText->PreferredWidth(), shuoMing.size().x);
  tiShiFlg->anchoredPosition.x = -width / 2 - kTiShiFlgGap;

  // Showing the panel twice without hiding it would otherwise list every skill twice.
  DestroyItems();
  for (const auto& [skillId, skill] : GameDatas::gameSkillDatas) {
    PreTuJianItem* item = ui_ ? PreTuJianItem::Create(*ui_, grid->owner()) : nullptr;
    // An entry that can't be built is left out of the list, so the height and the focus below
    // count only entries that exist.
    if (!item) continue;
    item->SetData(skillId);
    tuJianItemList.push_back(item);
  }
  // Comes after the loop because the height of the scrolled content depends on the final number of
  // entries.
  CommonDefine::SetGridHeight(*grid, static_cast<int>(tuJianItemList.size()));
  // Each showing starts at the top, not where the player last stopped scrolling.
  if (auto* scroll = grid->rectTransform().parentRect()->scrollView()) scroll->SetScrollOffset({0, 0});
  if (ui_ && !tuJianItemList.empty()) ui_->SetFocus(tuJianItemList.front()->owner(), ui_->keysInUse());
}

// Only switches the object off; removing the entries is left to OnDisable.
void TuJianPanel::HidePanel() { gameObject().SetActive(false); }

void TuJianPanel::OnCloseButtonClick() {
  progress_screens::PlayButtonSound();
  HidePanel();
  progress_screens::ShowLobby();
}

// Destroys the objects first, as their owners are reached through the list, then clears it so no
// pointer to a destroyed entry remains. An empty list is fine, so it can run twice in a row.
void TuJianPanel::DestroyItems() {
  for (PreTuJianItem* item : tuJianItemList) scene().Destroy(item->owner());
  tuJianItemList.clear();
}

void TuJianPanel::OnDisable() { DestroyItems(); }
