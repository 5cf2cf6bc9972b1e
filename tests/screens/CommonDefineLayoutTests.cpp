#include <gtest/gtest.h>

#include "core/CommonDefine.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

namespace {

TEST(SetGridHeight, RowsOfCellsWithSpacingBetweenThemAndNothingForAnEmptyList) {
  engine::Engine engine;
  auto& o = engine.scene().Create("Grid");
  o.AddComponent<engine::ui::RectTransform>();
  auto& grid = o.AddComponent<engine::ui::UIGridLayout>();
  grid.columns = 3;
  grid.cellSize = {200, 100};
  grid.spacing = {10, 20};
  struct Case {
    int children;
    float height;
  };
  // An empty list must not come out at minus one spacing: a scroll view would then start above it.
  for (const Case c : {Case{0, 0}, Case{1, 100}, Case{3, 100}, Case{4, 220}, Case{7, 340}, Case{-2, 0}}) {
    CommonDefine::SetGridHeight(grid, c.children);
    EXPECT_FLOAT_EQ(o.GetComponent<engine::ui::RectTransform>()->sizeDelta.y, c.height) << c.children << " entries";
  }
}

}  // namespace
