// The screens world with what the battle and lobby screens lean on: the shipped tables, a
// canvas at the 1080 x 1920 reference, the one GameManager (no arena) and the sound player on
// silent audio, so a test reads which sounds a screen played.
#pragma once

#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "engine/audio/SilentAudio.h"
#include "ScreensWorld.h"

namespace screenstest {

class GameScreensWorld : public ScreensWorld {
 protected:
  GameScreensWorld() : audio(false) {
    testenv::LoadShippedTables();
    canvas = ui->CreateCanvas("Canvas").handle();
    gm = &engine.scene().Create("GameManager").AddComponent<GameManager>();
    gm->ui = ui.get();
    gm->soundController = &engine.scene().Create("SoundController").AddComponent<SoundController>(audio);
  }
  ~GameScreensWorld() override {
    // The screens and the sound player go before the audio they play on.
    engine.scene().DestroyAll();
  }

  // The tables again in the language now set (skill and equipment names are read per language).
  void ReloadTablesInLanguage(int language) {
    GameDatas::settingData.language = language;
    testenv::LoadShippedTables();
    ui->RefreshLocalizedTexts();
  }

  int Played(const std::string& path) const {
    int n = 0;
    for (const auto& p : audio.PlayedSounds()) n += p == path;
    return n;
  }

  engine::SilentAudio audio;
  engine::Handle canvas;
  GameManager* gm = nullptr;
};

}  // namespace screenstest
