/*
 * Computes button positions and the bar's height in one pass over the items.
 */
#include "framework/command_bar_layout.h"

#include <algorithm>

namespace kva::framework {

BarLayout layoutCommandBar(int innerWidth, const std::vector<BarItemSize>& items) {
    BarLayout out;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const BarItemSize& item : items) {
        out.positions.push_back({x, y});
        rowHeight = std::max(rowHeight, item.height);
        // With inner width 100 and two items of 40 by 20, the second sits at x 40; 40 + 80 exceeds
        // 100, so y becomes 20 and the height 41.
        if (x + 2 * item.width > innerWidth) {
            x = 0;
            y += rowHeight;
        } else {
            x += item.width;
        }
    }
    out.height = y + rowHeight + 1;
    return out;
}

}  // namespace kva::framework
