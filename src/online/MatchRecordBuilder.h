// The record of the player's own match run, as the game uploads it at the end of a match for
// the server to hand to other players as their opponent. Only the members the game knows are
// filled; the server's own (date, address, lock) keep their defaults.
#pragma once

#include "QuillCommonDll/PlayerMatchRecord.h"

class MatchZhanDouDatas;

// The run of `battle` with the player's identity, country, nickname, worn equipment, talent,
// passed level, first-open time and pet, taken from the profile at the moment of the call.
PlayerMatchRecord BuildPlayerMatchRecord(const MatchZhanDouDatas& battle, bool isVictory);

// The members the upload leaves out of the text: the server fills them.
const std::vector<std::string>& MatchRecordUploadExclusions();
