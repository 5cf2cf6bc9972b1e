#pragma once

class GameCoreAchiev {
 public:
};
