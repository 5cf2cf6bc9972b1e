/*
 * Builds the achievement screen from its layout, fills it with entries and turns a tap into a
 * claim. Create leaves the screen hidden and registers the opener that the lobby calls through
 * LobbyNavigation. Opening rebuilds the entries from the tables and the stored states, and
 * disabling destroys them again. A claim passes from the entry to DoFinishAchiev, on to the rule
 * in GameCore, and then back into a rebuilt list, so entry pointers last only until the next
 * refresh.
 */
#include "rules/AchievPanel.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "rules/PreAchievItem.h"
#include "rules/ProgressScreens.h"
#include "screens/lobby/LobbyNavigation.h"

namespace {

constexpr const char* kLayout = "ui/progress/achiev_panel.json";

}  // namespace

// Returns null when the layout fails to load or lacks a required widget or action; in the second
// case the half-built object is destroyed too. The opener is registered only after these checks.
AchievPanel* AchievPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "AchievPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<AchievPanel>();
  p.ui_ = &ui;
  p.grid = Find<UIGridLayout>(*root, "ListPanel/Viewport/Content");
  p.playerGoldText = Find<UIText>(*root, "Top/GoldBox/PlayerGoldText");
  p.titleText = Find<UIText>(*root, "Top/Title/TitleText");
  p.closeButtonGo = Find(*root, "Top/CloseButton");
  const auto unbound = BindActions(*root, {{"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  if (!p.grid || !p.playerGoldText || !p.titleText || !p.closeButtonGo || !unbound.empty()) {
    std::fprintf(stderr, "AchievPanel: %s lacks an element or an action the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The opener keeps a handle instead of the panel's pointer and looks the object up on each call,
  // so a call after the object is gone does nothing.
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  LobbyNavigation::openAchievements = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<AchievPanel>() : nullptr) panel->ShowPanel();
  };
  return &p;
}

void AchievPanel::OnDestroy() { LobbyNavigation::openAchievements = nullptr; }

// The object is activated before the list is filled, because OnDisable empties the list and every
// opening has to build it anew.
void AchievPanel::ShowPanel() {
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  titleText->text = progress_screens::WithoutSizeTags(Localization_Text::AchievButtonText());
  RefreshAchiev();
  RefreshPlayerGold();
  if (auto* scroll = grid->rectTransform().parentRect()->scrollView()) scroll->SetScrollOffset({0, 0});
  if (ui_)
    ui_->SetFocus(achievItemList.empty() ? closeButtonGo->handle() : achievItemList.front()->owner(),
                  ui_->keysInUse());
}

void AchievPanel::HidePanel() { gameObject().SetActive(false); }

void AchievPanel::RefreshPlayerGold() {
  playerGoldText->text = CommonDefine::NumberToString(static_cast<long long>(GameDatas::roleEnCryptData.playerGold()));
}

std::vector<std::pair<int, enAchievStatus>> AchievPanel::ListedAchievs() {
  const int chapter = GameCore::GetUnlockChapterId();
  // Levels count from 0 across chapters: with 5 levels per chapter and chapter 2 open, the last
  // open level is 2 * 5 + 5 - 1 = 14.
  const int lastOpenLevel = chapter * GameDatas::GameLevelCountPerChapter + GameDatas::GameLevelCountPerChapter - 1;
  struct Listed {
    enAchievStatus shown;
    enAchievType type;
    int id;
  };
  std::vector<Listed> listed;
  for (const auto& [id, row] : GameDatas::achievDatas) {
    const int condition = row.achievCondition();
    if (row.achievType == enAchievType::PassChapter && condition > chapter) continue;
    if (row.achievType == enAchievType::PassLevel && condition > lastOpenLevel) continue;
    const auto state = GameDatas::playerAchievStatus.find(id);
    const bool stored = state != GameDatas::playerAchievStatus.end();
    // A missing state is treated as not reached, so a fresh profile still lists its open
    // achievements.
    if (stored && state->second == enAchievStatus::Finish) continue;
    const bool reached = stored && state->second == enAchievStatus::Reached;
    listed.push_back({reached ? enAchievStatus::Reached : enAchievStatus::NotReached, row.achievType, id});
  }
  // Sorts by state, then type, then id. The first two follow the numeric values of their
  // enumerators, so renumbering either enum reorders the screen.
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return std::tuple(a.shown, a.type, a.id) < std::tuple(b.shown, b.type, b.id);
  });
  std::vector<std::pair<int, enAchievStatus>> out;
  out.reserve(listed.size());
  for (const Listed& l : listed) out.emplace_back(l.id, l.shown);
  return out;
}

void AchievPanel::RefreshAchiev() {
  DestroyItems();
  if (!ui_) return;
  for (const auto& [id, shown] : ListedAchievs()) {
    PreAchievItem* item = PreAchievItem::Create(*ui_, grid->owner(), this);
    // An entry that could not be created is skipped, so the height below is taken from the entries
    // really made.
    if (!item) continue;
    item->SetData(GameDatas::achievDatas.at(id), shown);
    achievItemList.push_back(item);
  }
  // With every achievement claimed the list is empty and takes no room.
  CommonDefine::SetGridHeight(*grid, static_cast<int>(achievItemList.size()));
}

bool AchievPanel::DoFinishAchiev(PreAchievItem& item) {
  // An entry the last refresh replaced (its object goes at the frame's end) claims nothing.
  const auto at = std::find(achievItemList.begin(), achievItemList.end(), &item);
  if (at == achievItemList.end()) return false;
  const std::uint64_t frame = engine().time().frameCount;
  // Only a successful claim records its frame; a refused tap does not block another one in the
  // same frame.
  if (claimedByTapFrame_ == frame) return false;

  const int id = item.achievData.achievId;
  const auto stored = GameDatas::playerAchievStatus.find(id);
  const enAchievStatus state =
      stored == GameDatas::playerAchievStatus.end() ? enAchievStatus::NotReached : stored->second;
  if (state == enAchievStatus::Finish) {
    Dialogs::ShowPrompt(Localization_Text::JiangLiYiJingLingQuGuoText(), true);
    return false;
  }
  if (state != enAchievStatus::Reached) {
    Dialogs::ShowPrompt(Localization_Text::WeiDaChengLingQuTiaoJianText(), true);
    return false;
  }
  // The rule checks the state again and also returns false when saving fails; the list and the
  // gold text then stay as they are.
  if (!GameCore::DoFinishAchiev(id)) return false;
  claimedByTapFrame_ = frame;
  // The position must be taken before RefreshAchiev, which clears the vector and so invalidates
  // the iterator.
  const std::size_t index = static_cast<std::size_t>(at - achievItemList.begin());
  RefreshPlayerGold();
  RefreshAchiev();
  // Keys and the pad stay where they were: on the entry that moved up into the claimed one's
  // place, or on Close when none is left.
  if (ui_ && ui_->focusVisible()) {
    // Claiming the last of three entries gives index 2 with two left, so min(2, 1) focuses entry
    // 1. The empty case is handled first because size() - 1 would wrap around at zero.
    if (achievItemList.empty())
      ui_->SetFocus(closeButtonGo->handle(), true);
    else
      ui_->SetFocus(achievItemList[std::min(index, achievItemList.size() - 1)]->owner(), true);
  }
  Dialogs::ShowPrompt(Localization_Text::JiangLiLingQuChengGongText(), false);
  return true;
}

void AchievPanel::OnCloseButtonClick() {
  progress_screens::PlayButtonSound();
  HidePanel();
  progress_screens::ShowLobby();
}

// The pointers are dropped at once although the objects live until the frame's end; that is how
// DoFinishAchiev recognises a replaced entry.
void AchievPanel::DestroyItems() {
  for (PreAchievItem* item : achievItemList) scene().Destroy(item->owner());
  achievItemList.clear();
}

void AchievPanel::OnDisable() { DestroyItems(); }
