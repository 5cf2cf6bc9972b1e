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

// The advanced player with equipment, saved to the store: a worn set of four (a legendary
// weapon enhanced to 6, recharged twice, locked, with three of its four holes filled; an
// excellent necklace with two gems; a fine armour enhanced to the top; plain good boots), and
// a bag of twelve pieces of all five qualities and several stages, three of them locked, one
// enhanced, one with a gem, and two that tie on stage, quality and type. Its pieces carry fixed
// extra bonuses so pictures of them do not change. Needs what MakeAdvancedProfile needs.
void MakeEquippedProfile();

}  // namespace testenv
