// Profiles the screen tests share: what a player who has played for a few weeks has, so every
// lobby screen can be checked both fresh and well advanced from one description.
#pragma once

namespace testenv {

// A well-advanced player, saved to the store: 151 levels passed (the second chapter open, the
// first finished), gold, souls and stamina to spend, talent level 29, a pet at star 3 and level
// 25 with three extra bonuses and a treasure hunt five hours in, gems of several levels, codex
// parts (some entries partial, one complete but not activated, two activated), the
// achievements of the passed levels reached with the early ones claimed, and a best trial round.
// Needs the tables (testenv::LoadShippedTables) and a reset game (testenv::ResetGame).
void MakeAdvancedProfile();

}  // namespace testenv
