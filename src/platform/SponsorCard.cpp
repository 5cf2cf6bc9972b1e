#include "platform/SponsorCard.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"



SponsorCard* SponsorCard::Install(engine::ui::UISystem& ui, int seconds) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout("ui/dialogs/sponsor.json", {});
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "SponsorCard: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& card = root->AddComponent<SponsorCard>();
  card.seconds_ = std::max(seconds, kMinSeconds);
  card.title_ = Find<UIText>(*root, "Card/Title");
  card.message_ = Find<UIText>(*root, "Card/Message");
  card.countdown_ = Find<UIText>(*root, "Card/Countdown");
  card.closeText_ = Find<UIText>(*root, "Card/Close/Text");
  BindActions(*root, {{"OnCloseClick", [c = &card](int) { c->OnCloseClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [c = &card] { c->OnCloseClick(); };
  root->SetActive(false);
  if (!card.title_ || !card.message_ || !card.countdown_ || !card.closeText_) return nullptr;
  // Held by handle: once the card's scene is gone a request finds no video instead of freed memory.
  engine::Scene* scene = &ui.scene();
  const engine::Handle h = root->handle();
  InterfaceManager::SetVideoShower([scene, h](std::function<void()> rewarded, std::function<void()> notWatched,
                                              std::function<void()> noVideo) {
    engine::GameObject* o = scene->Get(h);
    auto* c = o ? o->GetComponent<SponsorCard>() : nullptr;
    if (!c) {
      if (noVideo) noVideo();
      return;
    }
    c->Show(std::move(rewarded), std::move(notWatched));
  });
  return &card;
}

void SponsorCard::RefreshTexts() {
  title_->text = Localization_Text::SponsorTitleText();
  message_->text = Localization_Text::SponsorMessageText();
  countdown_->text = left_ > 0 ? std::to_string(left_) : std::string();
  closeText_->text = left_ > 0 ? Localization_Text::SponsorCloseButtonText() : Localization_Text::SponsorClaimButtonText();
}

void SponsorCard::Show(std::function<void()> rewarded, std::function<void()> notWatched) {
  // A card already showing is the answer to an older request: that request is not watched.
  if (IsShowing()) Finish(false);
  rewarded_ = std::move(rewarded);
  notWatched_ = std::move(notWatched);
  left_ = seconds_;
  gameObject().SetActive(true);
  RefreshTexts();
  task_ = engine().StartTask(owner(), CountDown());
}

engine::Task SponsorCard::CountDown() {
  while (left_ > 0) {
    // Real time: the card runs over a paused battle.
    co_await engine::SecondsRealtime(1.0);
    --left_;
    RefreshTexts();
  }
  task_ = {};
}

void SponsorCard::OnCloseClick() {
  if (!IsShowing()) return;
  Finish(left_ <= 0);
}

void SponsorCard::Finish(bool watched) {
  auto rewarded = std::move(rewarded_);
  auto notWatched = std::move(notWatched_);
  rewarded_ = nullptr;
  notWatched_ = nullptr;
  if (task_) engine().StopTask(task_);
  task_ = {};
  gameObject().SetActive(false);
  if (watched) {
    if (rewarded) rewarded();
  } else if (notWatched) {
    notWatched();
  }
}

void SponsorCard::OnDisable() {
  // Hidden from outside (a scene change or shutdown): nobody is left to hear an answer, and a
  // late one must not reach screens that are gone, so the request is dropped.
  rewarded_ = nullptr;
  notWatched_ = nullptr;
}
