// Every static hook the rules, the screens and the running game leave for one another, put
// back to nothing in one place. Called wherever the static stores are reset (the tests'
// reset, the running game's start and end, the simulator), so a run or a test never meets a
// hook that an earlier one left pointing at a screen that is gone. A new static hook is
// cleared here too.
#pragma once

namespace ringfall {

void ResetSeams();

}  // namespace ringfall
