// The static rules of the game. Each rule checks its preconditions, shows its own refusal
// (Dialogs) and changes nothing when it refuses; on success it changes the profile and saves
// what changed at once. The rules are written in areas, one class each; GameCore gathers them
// so every rule is reached as GameCore::Name.
#pragma once

#include "rules/GameCoreAchiev.h"
#include "rules/GameCoreBattle.h"
#include "rules/GameCoreEquipment.h"
#include "rules/GameCorePet.h"
#include "rules/GameCoreRewards.h"
#include "rules/GameCoreSkill.h"

class GameCore : public GameCoreBattle,
                 public GameCoreEquipment,
                 public GameCoreRewards,
                 public GameCorePet,
                 public GameCoreAchiev,
                 public GameCoreSkill {};
