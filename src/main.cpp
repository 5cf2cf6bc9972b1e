// ringfall: the game. The command line is in platform/app/GameRuntime (ringfall --help).
#include <string>
#include <vector>

#include "platform/app/GameRuntime.h"

int main(int argc, char** argv) {
  return ringfall::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
