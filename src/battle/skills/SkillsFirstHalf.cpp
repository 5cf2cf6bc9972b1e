#include "battle/skills/SkillCatalogue.h"

SkillItemMaker SkillClassOfFirstHalf(int) { return nullptr; }
