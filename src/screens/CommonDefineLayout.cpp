// The layout helper of CommonDefine lives with the screens: the core does not link the UI
// engine, and only screens size lists.
#include <algorithm>

#include "core/CommonDefine.h"
#include "engine/ui/UI.h"

void CommonDefine::SetGridHeight(engine::ui::UIGridLayout& grid, int childCount) {
  engine::ui::RectTransform& rt = grid.rectTransform();
  if (childCount <= 0) {
    rt.sizeDelta.y = 0;
    return;
  }
  const int columns = std::max(grid.columns, 1);
  const int rows = (childCount + columns - 1) / columns;
  rt.sizeDelta.y = static_cast<float>(rows) * grid.cellSize.y + static_cast<float>(rows - 1) * grid.spacing.y +
                   grid.padding.top + grid.padding.bottom;
}
