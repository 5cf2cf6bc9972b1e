/*
 * Shows both sides' equipment before a match and starts the match on a button press. Create builds
 * the panel hidden and gives up if an element or action is missing. ShowPanel reads the opponent's
 * pieces first, then fills in the names and flags, makes hidden tiles in equipmentItemList and
 * starts ShowEquipmentIe, which reveals them over several frames. That coroutine walks the same
 * list ShowPanel rebuilds, so an earlier reveal has to be stopped before a new one runs. Start
 * passes the stored copy of the record to the game manager.
 */
#include "online/StartMatchPanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/NationalFlags.h"
#include "screens/lobby/PreEquipmentItem.h"

namespace {

// A tile appears at twice its size and shrinks to 1. With the curve at 1 and 60 frames a second a
// step is 10/60, about 0.17, so a pair settles in about six frames.
constexpr float kRevealStartScale = 2;
constexpr float kRevealSpeed = 10;
constexpr float kSettled = 0.00001f;
// The index here is also the slot index: Weapon goes to P0, Jewelry to P1, Armor to P2, Shoes to
// P3. It needs kTypeCount entries, since ShowPanel indexes it up to that count.
constexpr enEquipmentType kTypeOrder[] = {enEquipmentType::Weapon, enEquipmentType::Jewelry, enEquipmentType::Armor,
                                          enEquipmentType::Shoes};

void PlayMusic(enSoundType type) {
  if (SoundController* s = SoundController::Instance()) s->PlayMusic(type);
}

// The first match in list order wins, so a second piece of the same type is ignored. Null entries
// are skipped, and null is returned when nothing matches.
EquipmentPtr FirstOfType(const std::vector<EquipmentPtr>& pieces, enEquipmentType type, bool wornOnly) {
  for (const EquipmentPtr& e : pieces)
    if (e && e->GetEquipmentType() == type && (!wornOnly || e->isEquip)) return e;
  return nullptr;
}

void ShowFlag(engine::ui::UIImage& image, int cid) {
  image.texture = NationalFlags::FlagSprite(cid);
  // Sizing comes after the texture is set, so that the image takes the size of the new flag and
  // not of the one before.
  image.SetNativeSize();
}

}  // namespace

StartMatchPanel* StartMatchPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "StartMatchPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<StartMatchPanel>();
  p.ui_ = &ui;
  p.competitorNickNameText = Find<UIText>(*root, "Competitor/NickNameText");
  p.selfNickNameText = Find<UIText>(*root, "Self/NickNameText");
  p.competitorFlagImage = Find<UIImage>(*root, "Competitor/FlagImage");
  p.selfFlagImage = Find<UIImage>(*root, "Self/FlagImage");
  p.startButtonText = Find<UIText>(*root, "StartButton/Text");
  // ShowPanel and MakeTile use these pointers without testing them, so a panel missing one of them
  // must not leave Create.
  bool complete = p.competitorNickNameText && p.selfNickNameText && p.competitorFlagImage && p.selfFlagImage &&
                  p.startButtonText;
  for (int i = 0; i < kTypeCount; ++i) {
    p.competitorEquipmentPositionList[i] = Find<RectTransform>(*root, "CompetitorPositions/P" + std::to_string(i));
    p.selfEquipmentPositionList[i] = Find<RectTransform>(*root, "SelfPositions/P" + std::to_string(i));
    complete = complete && p.competitorEquipmentPositionList[i] && p.selfEquipmentPositionList[i];
  }
  // The action holds a raw pointer to the component, which lives on the same root as the button. A
  // non-empty result means a name was left without its binding, and Create then fails.
  const std::vector<std::string> unbound =
      BindActions(*root, {{"OnStartButtonClick", [q = &p](int) { q->OnStartButtonClick(); }}});
  root->SetActive(false);
  if (!complete || !unbound.empty()) {
    std::fprintf(stderr, "StartMatchPanel: %s lacks an element or an action\n", kLayout);
    // The half-built tree is removed, so that a failed Create leaves no hidden panel in the scene.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // Back has nowhere to go: the energy is paid, so the way on is Start.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [] {};
  return &p;
}

// All or nothing: one unreadable entry rejects the whole list. A record with no entries gives an
// empty list, which is a valid result and differs from nullopt.
std::optional<std::vector<EquipmentPtr>> StartMatchPanel::ReadEquipments(const PlayerMatchRecord& record) {
  std::vector<EquipmentPtr> pieces;
  for (const std::string& text : record.eq) {
    auto piece = std::make_shared<Equipment>();
    if (!EquipmentFromJson(text, *piece, nullptr)) return std::nullopt;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool StartMatchPanel::ShowPanel(const PlayerMatchRecord& record) {
  // Parsed before anything is changed, so a bad record leaves the panel, its tiles and its stored
  // record as they were.
  const auto competitorPieces = ReadEquipments(record);
  if (!competitorPieces) return false;
  // Kept as a copy, because Start needs it long after this call has returned.
  playerMatchRecord = record;
  gameObject().SetActive(true);
  using engine::ui::Find;
  using engine::ui::UIText;
  Find<UIText>(gameObject(), "Competitor/TitleText")->text = Localization_Text::DuiShouText();
  Find<UIText>(gameObject(), "Self/TitleText")->text = Localization_Text::JiFangText();
  startButtonText->text = Localization_Text::StartMatchButtonText2();
  if (SoundController* s = SoundController::Instance()) s->StopMusic();
  competitorNickNameText->text = record.nickname;
  selfNickNameText->text = GameDatas::nickName;
  ShowFlag(*competitorFlagImage, record.cid);
  ShowFlag(*selfFlagImage, GameDatas::playerCountryId);

  ClearTiles();
  for (int i = 0; i < kTypeCount; ++i) {
    const enEquipmentType type = kTypeOrder[i];
    TilePair pair;
    // The opponent's pieces count whether or not they are marked as worn, while the player's list
    // may also hold unworn pieces and is filtered by isEquip.
    if (EquipmentPtr theirs = FirstOfType(*competitorPieces, type, false))
      pair.competitor = MakeTile(theirs, competitorEquipmentPositionList[i]);
    if (EquipmentPtr ours = FirstOfType(GameDatas::playerEquipmentList, type, true))
      pair.self = MakeTile(ours, selfEquipmentPositionList[i]);
    // Pushed even when both sides are empty, so that index i in the list still stands for
    // kTypeOrder[i].
    equipmentItemList.push_back(pair);
  }
  revealed = false;
  // An earlier reveal still refers to elements of the list rebuilt above. It must be stopped
  // before it can resume, or two reveals would also run at once.
  if (revealTask_) engine().StopTask(revealTask_);
  revealTask_ = engine().StartTask(owner(), ShowEquipmentIe());
  if (ui_)
    if (engine::GameObject* start = Find(gameObject(), "StartButton")) ui_->SetFocus(start->handle(), ui_->keysInUse());
  return true;
}

// Returns the tile inactive, so nothing shows until the reveal reaches it. A null result is stored
// as a side without a card, which the reveal and ClearTiles both skip.
PreEquipmentItem* StartMatchPanel::MakeTile(const EquipmentPtr& piece, engine::ui::RectTransform* at) {
  PreEquipmentItem* tile = ui_ ? PreEquipmentItem::Create(*ui_, at->owner()) : nullptr;
  if (!tile) return nullptr;
  tile->SetData(piece);
  tile->SetPreview(true);
  tile->gameObject().SetActive(false);
  return tile;
}

void StartMatchPanel::ClearTiles() {
  for (const TilePair& pair : equipmentItemList)
    for (PreEquipmentItem* tile : {pair.competitor, pair.self})
      if (tile) scene().Destroy(tile->owner());
  // Emptied together with the destruction, so that no pointer to a destroyed tile is kept.
  equipmentItemList.clear();
}

engine::Task StartMatchPanel::ShowEquipmentIe() {
  GameManager* gm = GameManager::gameManagerInsta;
  // The pair is held by reference across co_await, so equipmentItemList must not be changed while
  // this task can still resume.
  for (const TilePair& pair : equipmentItemList) {
    // A type that neither side has costs no sound and no waiting.
    if (!pair.competitor && !pair.self) continue;
    SoundController::Play(enSoundType::MatchEquipment);
    float scale = kRevealStartScale;
    auto apply = [&pair](float s) {
      for (PreEquipmentItem* tile : {pair.competitor, pair.self}) {
        if (!tile) continue;
        tile->gameObject().SetActive(true);
        tile->gameObject().SetLocalScale({s, s});
      }
    };
    // The first call makes the pair visible at double size in the same frame as the sound.
    apply(scale);
    const double appeared = engine().time().time;
    while (std::fabs(scale - 1) >= kSettled) {
      co_await engine::NextFrame();
      const float since = static_cast<float>(engine().time().time - appeared);
      // The curve is read at the seconds since this pair appeared, not since the panel opened, so
      // each pair shrinks with the same course. Without a game manager a default curve is used.
      const float step = kRevealSpeed * engine().time().deltaTime *
                         GameManager::EvaluateCurve(gm ? gm->animationCurve : EasingCurve{}, since);
      // Clamping stops a long frame from overshooting: from 1.1 a step of 0.3 gives exactly 1,
      // which ends the loop.
      scale = std::max(1.0f, scale - step);
      apply(scale);
    }
  }
  // Reached only after the last pair; when all pairs are empty this happens without waiting a
  // frame.
  revealed = true;
  PlayMusic(enSoundType::StartMatchMusic);
}

void StartMatchPanel::HidePanel() { gameObject().SetActive(false); }

// With the id cleared, the next ShowPanel finds no earlier task and skips StopTask.
void StartMatchPanel::OnDisable() { revealTask_ = {}; }

// Does not look at revealed, so the player can start while cards are still appearing.
void StartMatchPanel::OnStartButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  HidePanel();
  if (GameManager* gm = GameManager::gameManagerInsta) gm->DoStartMatch(playerMatchRecord.matchStage, playerMatchRecord);
}
