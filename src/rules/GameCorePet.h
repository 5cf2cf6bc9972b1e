#pragma once

class GameCorePet {
 public:
};
