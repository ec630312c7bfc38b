#pragma once
// How the command bar places its buttons: left to right, each keeping its own
// size, wrapping to a new row when the next button of the same width would no
// longer fit; the bar's height follows.

#include <vector>

namespace kva::framework {

struct BarItemSize {
    int width, height;
};

struct BarPoint {
    int x, y;
    friend bool operator==(const BarPoint&, const BarPoint&) = default;
};

struct BarLayout {
    std::vector<BarPoint> positions;  ///< one per item, in order
    int height = 0;                   ///< the bar's own height
};

/// Places the items from the top left corner. After an item of width w has
/// been placed at x, placement moves to a new row (x back to 0, y down by the
/// tallest height met so far) when x + 2w exceeds the inner width; the test is
/// made after the last item too. The height is the y reached plus the row
/// height plus 1. Hidden items take part like the others.
BarLayout layoutCommandBar(int innerWidth, const std::vector<BarItemSize>& items);

}  // namespace kva::framework
