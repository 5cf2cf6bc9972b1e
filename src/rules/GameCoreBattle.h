#pragma once

class GameCoreBattle {
 public:
};
