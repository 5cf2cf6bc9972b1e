#include "screens/lobby/ZhiDaoPanel.h"

#include <algorithm>
#include <cstdio>

#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "online/WebController.h"
#include "platform/OldPlayerPanel.h"
#include "platform/SetPanel.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/InitNetworkPanel.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/PreZhiDaoItem.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/StartLevelPanel.h"
#include "screens/lobby/TrialPanel.h"

namespace {

constexpr const char* kLayout = "ui/lobby/zhidao_panel.json";
constexpr int kStepCount = static_cast<int>(enZhiDao::End) - 1;  // the steps that have an entry

GameManager* Gm() { return GameManager::gameManagerInsta; }

// Alive, not on its way out, and on screen as far as the hierarchy goes.
engine::GameObject* Live(const engine::Scene& scene, engine::Handle h) {
  engine::GameObject* o = scene.Get(h);
  return o && !o->destroyed() && o->activeInHierarchy() ? o : nullptr;
}

engine::Handle HandleOf(const engine::GameObject* o) { return o && !o->destroyed() && o->activeInHierarchy() ? o->handle() : engine::Handle{}; }

// The lobby with nothing of its own over it.
bool LobbyOnTop(const GameManager& gm) {
  if (!gm.mainPanel || !gm.mainPanel->IsShowing() || gm.gameStatus != enGameStatus::NULL_) return false;
  if (gm.startLevelPanel && gm.startLevelPanel->IsShowing()) return false;
  if (gm.trialPanel && gm.trialPanel->IsShowing()) return false;
  if (gm.setPanel && gm.setPanel->IsShowing()) return false;
  if (gm.gameOverPanel && gm.gameOverPanel->IsShowing()) return false;
  return true;
}

// The skill selection shown, fully open and still taking presses.
bool SelectionOpen(const GameManager& gm) {
  const SelectSkillPanel* s = gm.selectSkillPanel;
  if (!s || !s->IsShowing() || s->IsClosing() || !s->rootTransfrom) return false;
  const engine::Vec2 scale = s->rootTransfrom->gameObject().local().scale;
  return scale.x == 1.0f && scale.y == 1.0f;
}

bool IsBattleStep(enZhiDao step) { return step >= enZhiDao::SelectSkill && step <= enZhiDao::SameSkillShuoMing; }

// A piece in the bag could fill an empty slot.
bool BagCanFillASlot() {
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && !e->isEquip && PreEquipmentItem::XiaoHongDianReason(e) == "1") return true;
  return false;
}

}  // namespace

// [SECTION] Building

ZhiDaoPanel* ZhiDaoPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  engine::Scene& scene = ui.scene();
  // The watching task runs on an object that stays active while the layer is hidden.
  engine::GameObject& holder = scene.Create("ZhiDaoPanel", canvasParent);
  EnsureRect(holder).SetStretch();
  const auto built = ui.LoadLayout(kLayout, holder.handle());
  engine::GameObject* layer = scene.Get(built.root);
  if (!built || !layer) {
    std::fprintf(stderr, "ZhiDaoPanel: %s\n", built.error.c_str());
    scene.Destroy(holder.handle());
    return nullptr;
  }
  auto& p = holder.AddComponent<ZhiDaoPanel>();
  p.ui_ = &ui;
  p.layerGo = layer;
  p.zhiDaoButton = Find<UIButton>(*layer, "ZhiDaoButton");
  p.zhiDaoButtonFrameGo = Find(*layer, "ZhiDaoButton/Frame");
  bool complete = p.zhiDaoButton && p.zhiDaoButtonFrameGo;
  for (int i = 0; complete && i < kStepCount; ++i) {
    const enZhiDao step = static_cast<enZhiDao>(i + 1);
    engine::GameObject* o = Find(*layer, "Entries/" + std::string(ZhiDaoName(step)));
    if (!o) {
      complete = false;
      break;
    }
    auto& item = o->AddComponent<PreZhiDaoItem>();
    item.panel_ = &p;
    item.shouZhiTransfrom = Find<RectTransform>(*o, "ShouZhi");
    // An explanation has its own text box; an action step says "Click" beside the finger.
    item.isShuoMing = Find(*o, "ShuoMing") != nullptr;
    item.shuoMingText = item.isShuoMing ? Find<UIText>(*o, "ShuoMing/ShuoMingText") : Find<UIText>(*o, "ShouZhi/Bubble/ShuoMingText");
    complete = item.shouZhiTransfrom && item.shuoMingText;
    o->SetActive(false);
    p.zhiDaoItemList.push_back(&item);
  }
  if (!complete) {
    std::fprintf(stderr, "ZhiDaoPanel: %s lacks an element the guide needs\n", kLayout);
    scene.Destroy(holder.handle());
    return nullptr;
  }
  BindActions(*layer, {{"OnZhiDaoButtonClick", [q = &p](int) {
                          if (PreZhiDaoItem* shown = q->ShownEntry()) shown->OnGuideTap();
                        }}});
  // Escape and the pad's B do nothing while the guide shows: the modal layer keeps them, or
  // they would close the screen under the finger.
  layer->SetActive(false);

  const engine::Handle handle = holder.handle();
  auto self = [s = &scene, handle]() -> ZhiDaoPanel* {
    engine::GameObject* o = s->Get(handle);
    return o ? o->GetComponent<ZhiDaoPanel>() : nullptr;
  };
  GameManager::checkZhiDaoHook = [self] {
    if (ZhiDaoPanel* q = self()) q->CheckZhiDao();
  };
  WebController::hideZhiDaoPanelHook = [self] {
    ZhiDaoPanel* q = self();
    if (!q || !q->IsShowing()) return false;
    q->HidePanel();
    return true;
  };
  return &p;
}

void ZhiDaoPanel::OnDestroy() {
  GameManager::checkZhiDaoHook = nullptr;
  WebController::hideZhiDaoPanelHook = nullptr;
}

// [SECTION] Steps

bool ZhiDaoPanel::InGuide(enZhiDao step) { return step >= enZhiDao::MatchShuoMing && step < enZhiDao::End; }

void ZhiDaoPanel::Advance(enZhiDao step) {
  if (step != GameDatas::currentZhiDao || !InGuide(step)) return;
  enZhiDao next = static_cast<enZhiDao>(static_cast<int>(step) + 1);
  GameManager* gm = Gm();
  // Every skill of the first offer is bought under the finger before the refresh is explained.
  if (step == enZhiDao::SelectSkill && gm && gm->selectSkillPanel && !gm->selectSkillPanel->selectSkillItemList.empty())
    return;
  // One slot at a time: back to the bag while another piece could fill an empty slot.
  if (step == enZhiDao::EquipEquipment && BagCanFillASlot()) next = enZhiDao::ClickEquipment;
  GameDatas::currentZhiDao = next;
  // The steps inside the first battle are never stored: leaving it resumes before it.
  if (!IsBattleStep(next) && !GameDatas::SaveCurrentZhiDao()) engine::LogError("the tutorial's step could not be saved");
}

PreZhiDaoItem* ZhiDaoPanel::EntryFor(enZhiDao step) const {
  if (!InGuide(step)) return nullptr;
  const std::size_t i = static_cast<std::size_t>(step) - 1;
  return i < zhiDaoItemList.size() ? zhiDaoItemList[i] : nullptr;
}

PreZhiDaoItem* ZhiDaoPanel::ShownEntry() const {
  for (PreZhiDaoItem* e : zhiDaoItemList)
    if (e->IsShown()) return e;
  return nullptr;
}

bool ZhiDaoPanel::IsShowing() const { return layerGo && layerGo->activeSelf(); }

void ZhiDaoPanel::HidePanel() {
  for (PreZhiDaoItem* e : zhiDaoItemList)
    if (e->IsShown()) e->HideEntry();
  if (layerGo) layerGo->SetActive(false);
}

// [SECTION] Targets

ZhiDaoPanel::Target ZhiDaoPanel::FindTarget(enZhiDao step) const {
  using engine::ui::Find;
  GameManager* gm = Gm();
  if (!gm) return {};
  const engine::Scene& sc = scene();
  switch (step) {
    case enZhiDao::MatchShuoMing:
      if (!LobbyOnTop(*gm)) return {};
      return {HandleOf(Find(gm->mainPanel->gameObject(), "Buttons/MatchButton/Icon")), {}, {0, -200}};
    case enZhiDao::SelectLevel: {
      if (!LobbyOnTop(*gm)) return {};
      // The level to play next; its own tap opens the level's start screen.
      for (engine::Handle h : gm->mainPanel->gameLevelItemList) {
        engine::GameObject* o = Live(sc, h);
        auto* item = o ? o->GetComponent<PreGameLevelItem>() : nullptr;
        if (item && item->currentLevelImageGo && item->currentLevelImageGo->activeInHierarchy())
          return {h, item->currentLevelImageGo->handle(), {100, 320}};
      }
      return {};
    }
    case enZhiDao::StartLevel:
      if (!gm->startLevelPanel || !gm->startLevelPanel->IsShowing() || gm->gameStatus != enGameStatus::NULL_) return {};
      return {HandleOf(Find(gm->startLevelPanel->gameObject(), "Window/StartButton")), {}, {0, 190}};
    case enZhiDao::RoundShuoMing: {
      if (!SelectionOpen(*gm) || !gm->selectSkillPanel->selectSkillTitleText) return {};
      engine::ui::UIText& title = *gm->selectSkillPanel->selectSkillTitleText;
      return {HandleOf(&title.gameObject()), {}, {title.PreferredWidth() / 2 - 50, 130}};
    }
    case enZhiDao::SelectSkill:
    case enZhiDao::SameSkillShuoMing: {
      const std::size_t index = step == enZhiDao::SelectSkill ? 0 : 1;
      if (!SelectionOpen(*gm) || gm->selectSkillPanel->selectSkillItemList.size() <= index) return {};
      return {HandleOf(&gm->selectSkillPanel->selectSkillItemList[index]->gameObject()), {}, {0, 160}};
    }
    case enZhiDao::RefreshShuoMing: {
      if (!SelectionOpen(*gm) || !gm->selectSkillPanel->refreshButtonText) return {};
      engine::GameObject& text = gm->selectSkillPanel->refreshButtonText->gameObject();
      return {HandleOf(&text), text.parent(), {0, 170}};
    }
    case enZhiDao::StartRound:
      if (!SelectionOpen(*gm) || !gm->selectSkillPanel->startGameButtonText) return {};
      return {HandleOf(sc.Get(gm->selectSkillPanel->startGameButtonText->gameObject().parent())), {}, {0, 190}};
    case enZhiDao::OpenEquipment: {
      // Only while a slot can be filled, and not under the returning player's screen.
      if (!LobbyOnTop(*gm) || !gm->mainPanel->equipmentXiaoHongDianGo) return {};
      const engine::GameObject& dot = *gm->mainPanel->equipmentXiaoHongDianGo;
      if (!dot.activeInHierarchy() || dot.name() != "1") return {};
      if (gm->oldPlayerPanel && gm->oldPlayerPanel->IsShowing()) return {};
      // The button sits in the lobby's lower row: closer than the other steps' fingers, so the
      // bubble under the finger stays on the screen.
      return {HandleOf(Find(gm->mainPanel->gameObject(), "Buttons/EquipmentButton")), {}, {0, 160}};
    }
    case enZhiDao::ClickEquipment: {
      if (!gm->equipmentPanel || !gm->equipmentPanel->IsShowing() || gm->equipmentPanel->IsFlipping()) return {};
      if (gm->equipmentInfoPanel && gm->equipmentInfoPanel->IsShowing()) return {};
      // The card's own dot: a card scrolled far out of view has its body (and the dot with
      // it) switched off, but is still the one to point at.
      for (PreEquipmentItem* card : gm->equipmentPanel->equipmentItemList)
        if (card && card->xiaoHongDianGo && card->xiaoHongDianGo->activeSelf() && card->xiaoHongDianGo->name() == "1")
          return {HandleOf(&card->gameObject()), {}, {0, 200}};
      return {};
    }
    case enZhiDao::EquipEquipment: {
      EquipmentInfoPanel* info = gm->equipmentInfoPanel;
      if (!info || !info->IsShowing() || !info->HasArrived() || !info->equipButtonGo) return {};
      return {HandleOf(info->equipButtonGo), {}, {0, 190}};
    }
    default:
      return {};
  }
}

bool ZhiDaoPanel::OtherScreenOnTop() const {
  GameManager* gm = Gm();
  if (!gm) return true;
  if (gm->selectPanel && gm->selectPanel->IsShowing()) return true;
  if (gm->initNetworkPanel && gm->initNetworkPanel->IsShowing()) return true;
  return false;
}

// [SECTION] The watching task

void ZhiDaoPanel::CheckZhiDao() {
  // A step that cannot stand (a stored "NULL", a name from a newer game) ends the guide
  // instead of pointing before its first entry; a battle step, never stored, resumes before
  // the battle.
  if (!InGuide(GameDatas::currentZhiDao)) {
    if (GameDatas::currentZhiDao != enZhiDao::End) {
      GameDatas::currentZhiDao = enZhiDao::End;
      if (!GameDatas::SaveCurrentZhiDao()) engine::LogError("the tutorial's end could not be saved");
    }
  } else if (IsBattleStep(GameDatas::currentZhiDao) && !(Gm() && Gm()->gameStatus != enGameStatus::NULL_)) {
    GameDatas::currentZhiDao = enZhiDao::RoundShuoMing;
  }
  HidePanel();
  refused_ = {};
  if (checkTask_) engine().StopTask(checkTask_);
  checkTask_ = engine().StartTask(owner(), CheckZhiDaoIe());
}

engine::Task ZhiDaoPanel::CheckZhiDaoIe() {
  // 1. Until the step is End, every frame:
  while (InGuide(GameDatas::currentZhiDao)) {
    // The first battle left or lost: its steps start over at the next one, as after a restart.
    GameManager* gm = Gm();
    if (IsBattleStep(GameDatas::currentZhiDao) && gm && gm->gameStatus == enGameStatus::NULL_)
      GameDatas::currentZhiDao = enZhiDao::RoundShuoMing;
    const enZhiDao step = GameDatas::currentZhiDao;
    PreZhiDaoItem* entry = EntryFor(step);
    if (!entry) break;
    PreZhiDaoItem* shown = ShownEntry();
    if (refused_.step != enZhiDao::NULL_) {
      // After a refused action the guide stands aside while its target stays; the player may
      // do the step by hand meanwhile.
      const bool byHand = refused_.step == step && refused_.offer == nullptr && Acted(refused_);
      if (byHand) Advance(step);
      if (byHand || refused_.step != step || !Live(scene(), refused_.target)) refused_ = {};
    } else if (shown && (shown != entry || OtherScreenOnTop())) {
      // A box opened over the guide, or the step moved on under it.
      HidePanel();
    } else if (!shown && !OtherScreenOnTop()) {
      // 2. The step's target on the live screens; 3. shown once it is on screen.
      const Target t = FindTarget(step);
      if (Live(scene(), t.target)) ShowEntry(*entry, step, t);
    }
    co_await engine::NextFrame();
  }
  HidePanel();
  checkTask_ = {};
}

void ZhiDaoPanel::ShowEntry(PreZhiDaoItem& entry, enZhiDao step, const Target& target) {
  entry.clickButtonGo = target.target;
  entry.shouZhiFromGo = target.fingerFrom;
  entry.shouZhiOffset = target.fingerOffset;
  // A target down a list (a card deep in a big bag) is brought into view first.
  if (engine::GameObject* t = Live(scene(), target.target))
    for (engine::GameObject* o = scene().Get(t->parent()); o; o = scene().Get(o->parent()))
      if (auto* list = o->GetComponent<engine::ui::UIScrollView>()) {
        list->ScrollIntoView(*engine::ui::RectOf(*t));
        break;
      }
  layerGo->SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  entry.InitData(step);
  // Keys and the pad reach only the guide button while the layer shows.
  if (ui_ && zhiDaoButton) ui_->SetFocus(zhiDaoButton->owner(), ui_->keysInUse());
}

// [SECTION] The guided tap

ZhiDaoPanel::Snapshot ZhiDaoPanel::TakeSnapshot(enZhiDao step, engine::Handle target) const {
  Snapshot s;
  s.step = step;
  s.target = target;
  GameManager* gm = Gm();
  if ((step == enZhiDao::SelectSkill || step == enZhiDao::SameSkillShuoMing) && gm && gm->selectSkillPanel) {
    for (PreSelectSkillItem* item : gm->selectSkillPanel->selectSkillItemList)
      if (item->owner() == target) s.offer = item;
  }
  if (step == enZhiDao::EquipEquipment && gm && gm->equipmentInfoPanel && gm->equipmentInfoPanel->equipmentItem)
    s.piece = gm->equipmentInfoPanel->equipmentItem->equipment;
  return s;
}

bool ZhiDaoPanel::Acted(const Snapshot& s) const {
  GameManager* gm = Gm();
  if (!gm) return false;
  switch (s.step) {
    case enZhiDao::SelectLevel:
      return gm->startLevelPanel && gm->startLevelPanel->IsShowing();
    case enZhiDao::StartLevel:
      return gm->gameStatus != enGameStatus::NULL_;
    case enZhiDao::SelectSkill:
    case enZhiDao::SameSkillShuoMing: {
      if (!s.offer || !gm->selectSkillPanel) return false;
      const auto& list = gm->selectSkillPanel->selectSkillItemList;
      return std::find(list.begin(), list.end(), s.offer) == list.end();
    }
    case enZhiDao::StartRound:
      return gm->gameStatus == enGameStatus::Game || (gm->selectSkillPanel && gm->selectSkillPanel->IsClosing());
    case enZhiDao::OpenEquipment:
      return gm->equipmentPanel && gm->equipmentPanel->IsShowing();
    case enZhiDao::ClickEquipment:
      return gm->equipmentInfoPanel && gm->equipmentInfoPanel->IsShowing();
    case enZhiDao::EquipEquipment:
      return s.piece && s.piece->isEquip;
    default:
      return true;  // an explanation: the tap itself is the step
  }
}

void ZhiDaoPanel::OnZhiDaoButtonClick() {
  PreZhiDaoItem* entry = ShownEntry();
  if (!entry) return;
  const enZhiDao step = entry->tempCurrentZhiDao;
  engine::GameObject* target = Live(scene(), entry->clickButtonGo);
  auto* button = target ? target->GetComponent<engine::ui::UIButton>() : nullptr;
  if (!button) {
    entry->OnButtonClick(true);
    return;
  }
  const Snapshot before = TakeSnapshot(step, entry->clickButtonGo);
  // The layer goes before the target's action runs, so whatever that action opens (a box
  // that says why it refused, the next screen) takes the focus as it would without the guide.
  HidePanel();
  button->Press();
  const bool acted = Acted(before);
  if (!acted) refused_ = before;
  entry->OnButtonClick(acted);
}
