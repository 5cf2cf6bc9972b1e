// The twenty skills' own projectile classes. Each half of the catalogue answers for its ids
// (null for the others); a skill without a class of its own flies as the shared projectile.
#pragma once

#include "battle/PreSkillBaseItem.h"

// Skills 0 to 9.
SkillItemMaker SkillClassOfFirstHalf(int skillId);
// Skills 10 to 19.
SkillItemMaker SkillClassOfSecondHalf(int skillId);
