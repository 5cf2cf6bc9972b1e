#include "battle/skills/SkillCatalogue.h"

SkillItemMaker SkillClassOfSecondHalf(int) { return nullptr; }
