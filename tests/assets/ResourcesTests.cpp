// Every picture and sound the game can ask for exists and loads, so a new table row (a skill,
// a piece of equipment, a country) without its art fails here, not in front of a player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "localization/Localization_Image.h"
#include "engine/Paths.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlAudio.h"
#include "support/TestEnv.h"

namespace {

// The sound table of the game, in the order of its numbers.
const char* const kSoundNames[] = {
    "ButtonSound", "MonsterBeAttack", "PlayerBeAttack", "HuiFu",          "Coin",          "FeiJian",
    "HuiXuanBiao", "PanLongGun",      "PoTian",         "BaoZha",         "LeiJi",         "ZhenDiChui",
    "YanYueDao",   "SanChaJi",        "JingBao",        "UpgradeTalent",  "EnhanceSuccess", "Vectory",
    "Fail",        "KillBoss",        "MatchEquipment", "StartMatchMusic", "FreeMusic",     "GameMusic"};

// Each test starts from a reset game with the shipped tables, because most picture paths are made
// from the ids in them.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame();
    testenv::LoadShippedTables();
  }

  // The pictures k = 0, 1, 2 ... of a numbered sequence, as the game probes it.
  static int CountFrames(const std::string& prefix) {
    // Counting stops at the first gap: with pictures 0, 1 and 3 the result is 2, so a hole in the
    // middle shortens the sequence just as a missing end does.
    int k = 0;
    while (std::filesystem::exists(engine::AssetsDir() / (prefix + std::to_string(k) + ".png"))) ++k;
    return k;
  }

  // Collects the failure instead of reporting it, so one run finds all the missing pictures. A
  // file that loads with no width or height counts as missing too.
  static void ExpectPicture(const std::string& path, std::vector<std::string>& missing) {
    engine::Image image;
    std::string error;
    const auto file = engine::AssetsDir() / (path + ".png");
    if (!engine::Image::LoadPng(file.string(), image, &error) || image.width == 0 || image.height == 0)
      missing.push_back(path + (error.empty() ? "" : " (" + error + ")"));
  }
};

TEST_F(ResourcesTest, EveryPictureTheGameAsksForLoads) {
  std::vector<std::string> paths;
  for (const auto& [id, skill] : GameDatas::gameSkillDatas) {
    paths.push_back("SkillImages/" + std::to_string(id));
    paths.push_back("PreSkillItems/" + std::to_string(id) + "/0");
  }
  for (const auto& [id, equipment] : GameDatas::equipmentDatas) paths.push_back("EquipmentImages/" + std::to_string(id));
  for (int q = 0; q < 5; ++q) {
    paths.push_back("EquipmentBkImages/" + std::to_string(q));
    paths.push_back("EquipmentGridBkImages/" + std::to_string(q));
    paths.push_back("MatchTitleBk/" + std::to_string(q));
  }
  for (int level = 1; level <= GameDatas::MaxGenLevel; ++level) paths.push_back("GemImages/" + std::to_string(level));
  for (int place = 1; place <= 4; ++place) paths.push_back("RankFlgImages/" + std::to_string(place));
  for (const auto& [id, name] : GameDatas::countryNameDatas) paths.push_back("NationalFlagImage/" + std::to_string(id));
  paths.push_back("NationalFlagImage/unknown");
  for (int type = 0; type < 4; ++type) paths.push_back("MonsterImages/" + std::to_string(type) + "/0");
  for (const char* p : {"Drops/food", "Drops/coin_0", "Effects/hit_0", "Effects/death_0", "Arena/floor", "Arena/wall_h",
                        "Arena/wall_v", "Hero/idle_down", "Hero/walk_down_0", "Pet/idle_0", "Pet/run_0", "Pet/fetch_0",
                        "Currency/gold", "Currency/souls", "Currency/cans", "Currency/stamina", "Currency/energy",
                        "UI/logo"})
    paths.push_back(p);
  // Every lettered picture in each script the game shows it in.
  for (int language : {6, 41, 10}) {
    GameDatas::settingData.language = language;
    for (const char* name : {"logo", "victory", "defeat", "boss_warning", "round_clear", "new_record"})
      paths.push_back(Localization_Image::LetteredSprite(name));
  }

  std::vector<std::string> missing;
  for (const std::string& path : paths) ExpectPicture(path, missing);
  EXPECT_TRUE(missing.empty()) << missing.size() << " pictures missing or unreadable, first: " << missing.front();
}

TEST_F(ResourcesTest, FrameSequencesAreLongEnough) {
  // Big monsters show one of ten looks per round; bosses animate through all their pictures.
  EXPECT_GE(CountFrames("MonsterImages/1/"), 10);
  // Two pictures are the least that can animate.
  EXPECT_GE(CountFrames("MonsterImages/2/"), 2);
  EXPECT_GE(CountFrames("MonsterImages/3/"), 2);
  for (const char* dir : {"down", "up", "left", "right"})
    EXPECT_GE(CountFrames(std::string("Hero/walk_") + dir + "_"), 2) << dir;
  EXPECT_GE(CountFrames("Drops/coin_"), 2);
}

TEST_F(ResourcesTest, EverySoundLoads) {
  // SDL's dummy driver lets the audio open on a machine without a sound device. It has to be set
  // before the audio is created.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<engine::Audio> audio = engine::sdl::CreateSdlAudio(&error);
  // Stops the test here, since the loop below uses the audio object.
  ASSERT_TRUE(audio) << error;
  for (const char* name : kSoundNames) EXPECT_TRUE(audio->Preload(std::string("Sounds/") + name)) << name;
}

}  // namespace
