#include "screens/lobby/InitNetworkPanel.h"

#include <cstdio>
#include <string>
#include <utility>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Image.h"
#include "localization/Localization_Text.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"

namespace {

constexpr const char* kLayout = "ui/lobby/init_network_panel.json";

}  // namespace

InitNetworkPanel* InitNetworkPanel::Create(engine::ui::UISystem& ui) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, {});
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "InitNetworkPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<InitNetworkPanel>();
  p.loadingBk = Find(*root, "LoadingBk");
  p.loadingText = Find<UIText>(*root, "LoadingBk/LoadingText");
  p.logoImage = Find<UIImage>(*root, "Logo");
  // Start-up has nothing to go back to: Back waits on, as the box's Retry does.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [] {};
  root->SetActive(false);
  if (!p.loadingBk || !p.loadingText || !p.logoImage) return nullptr;
  return &p;
}

void InitNetworkPanel::ShowPanel(std::function<void()> onNetworkEnable) {
  doNetworkEnable = std::move(onNetworkEnable);
  gameObject().SetActive(true);
  if (!GameDatas::GetIsFirstOpen()) {
    ShowWait();
    return;
  }
  // The first run: its music, and the consent recorded before any network step, so that a
  // second launch skips it even if this one never gets past the wait.
  if (SoundController* sound = SoundController::Instance()) {
    sound->PlayMusic(enSoundType::FreeMusic);
    sound->PlaySound(enSoundType::ButtonSound, false);
  }
  if (!GameDatas::SaveNotFirstOpen()) engine::LogError("the first run's consent could not be saved");
  ShowWait();
}

void InitNetworkPanel::OnEnable() {
  // The lettered logo in the language its words are shown in, as the lobby shows it.
  if (logoImage) logoImage->texture = Localization_Image::LetteredSprite("logo");
}

void InitNetworkPanel::ShowWait() {
  WebController::WaitNetworkEnab([this](int code) { OnNetworkOutcome(code); });
  RestartTimer();
}

void InitNetworkPanel::RestartTimer() {
  if (timerTask_) engine().StopTask(timerTask_);
  timerTask_ = engine().StartTask(owner(), TimerIe());
}

engine::Task InitNetworkPanel::TimerIe() {
  loadingBk->SetActive(true);
  double counter = 0;
  while (true) {
    loadingText->text = Localization_Text::LoadingText() + "\r\n" + CommonDefine::TimeToString(counter);
    co_await engine::SecondsRealtime(1.0f);
    counter += 1;
  }
}

void InitNetworkPanel::HidePanel() {
  if (timerTask_) engine().StopTask(timerTask_);
  timerTask_ = {};
  gameObject().SetActive(false);
}

void InitNetworkPanel::OnNetworkOutcome(int code) {
  if (code == WebController::kNetworkReady) {
    // Once per pass: a late report of the other probe must not run start-up twice.
    if (!IsShowing()) return;
    std::function<void()> next = doNetworkEnable;
    HidePanel();
    if (next) next();
    return;
  }
  Dialogs::Select box;
  box.text = Localization_Text::NetworkErroText();
  box.buttons = {Localization_Text::ReTryButtonText()};
  box.closeOnBackground = false;
  box.focusButton = 0;
  if (code == WebController::kNoNetwork) {
    box.onButton = [this](int) { ShowWait(); };
  } else {
    box.onButton = [this](int) {
      RestartTimer();
      WebController::StartGetServerTime();
    };
  }
  Dialogs::ShowSelect(std::move(box));
}

void InitNetworkPanel::OnDestroy() {
  // The steps' answers must not reach a screen that is gone.
  WebController::delDoNetwork = nullptr;
}
