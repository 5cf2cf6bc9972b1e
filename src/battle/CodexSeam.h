// The codex part drop after a fully cleared match lives with the achievements. Until that
// area provides GameCore::DoGetTuJianBuWei, "nothing dropped" (-1) stands in, so the match
// rewards build and pay souls either way.
#pragma once

#include "rules/GameCore.h"

namespace battle_detail {

template <typename G = GameCore>
int DrawTuJianBuWei() {
  if constexpr (requires { G::DoGetTuJianBuWei(); })
    return G::DoGetTuJianBuWei();
  else
    return -1;
}

}  // namespace battle_detail
