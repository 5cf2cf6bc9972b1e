// The whole game scene in a running engine: the arena (the game manager, the map, the hero,
// the camera and walls), the sound player, one canvas for the battle and start screens, every
// screen of the battle and the start screen, the toast and message box, the desktop video card,
// the easing curves, and the seams the rules leave for the screens. After BuildGameScene every
// GameManager field the battle reads is wired.
#pragma once

#include <string>

#include "engine/core/Handle.h"

namespace engine {
class Audio;
class Engine;
class Input;
class PhysicsWorld;
class Renderer;
class SpriteSystem;
namespace ui {
class UISystem;
}
}  // namespace engine

class GameManager;
class SoundController;
struct PlayerMatchRecord;

namespace battle {

struct GameSceneServices {
  engine::Engine* engine = nullptr;
  engine::PhysicsWorld* physics = nullptr;
  engine::SpriteSystem* sprites = nullptr;
  engine::ui::UISystem* ui = nullptr;
  engine::Renderer* renderer = nullptr;  // may be null only for a run without pictures
  engine::Audio* audio = nullptr;
  engine::Input* input = nullptr;  // null: only the hero's steering hook moves it
};

struct GameScene {
  GameManager* gameManager = nullptr;
  SoundController* sound = nullptr;
  engine::Handle canvasObject;
  // Why the scene could not be built (a layout or picture missing); empty on success.
  std::string error;
  explicit operator bool() const { return gameManager != nullptr && error.empty(); }
};

// Builds everything into the engine. On a fault (a screen's layout that does not build) the
// error names it and the scene is left half-built: the caller shuts the engine down.
GameScene BuildGameScene(const GameSceneServices& services);

// Matches the canvas to the screen: height on screens wider than 9:16, width otherwise, so the
// 1080 x 1920 reference always fits.
float CanvasMatchFor(int screenWidth, int screenHeight);

// The shared easing curves. Both are speed factors over 0..1 that average 1 there, so an
// animation of a given speed takes about as long as it would at that speed, and keep their
// end value past 1, so nothing that runs longer ever stalls.
// Pop-ups and numbers: a quick start that eases out (2.2 at 0, 0.4 from 1 on).
float PopUpSpeedCurve(float t);
// Projectiles: a fast launch that settles to a steady cruise (1.8 at 0, 0.6 from 1 on).
float SkillMoveSpeedCurve(float t);

// [SECTION] The match opponent
// The record the headless match run plays against (the reference record of the assets, or one
// the command line named); the lobby's match button opens the match screen, which asks the
// server for an opponent instead. None: the headless run has no match to play.
void SetCurrentOpponent(const PlayerMatchRecord* record);
const PlayerMatchRecord* CurrentOpponent();
// Starts a match against the current opponent at its stage, through the same rule as the
// match screen (entry conditions checked, one match energy paid); false after the refusal
// was shown, or when there is no opponent.
bool StartMatchAgainstCurrentOpponent();

}  // namespace battle
