#pragma once

class GameCoreRewards {
 public:
};
