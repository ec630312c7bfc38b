#pragma once
// The enabled states of a product window's nine buttons, and which grid the
// window shows. The windows (products/ui) show this state; the commands of the
// main window (clear screen, load) change it from outside.

#include <array>

#include "model/product_grid.h"

namespace kva {

/// The buttons of the product windows, left to right.
enum class ProductButton {
    First,      ///< "首筆" SpeedButton3
    Prior,      ///< "上筆" SpeedButton1
    Next,       ///< "下筆" SpeedButton2
    Last,       ///< "末筆" SpeedButton4
    Add,        ///< "新增" SpeedButton5
    Copy,       ///< "複製" SpeedButton9
    Delete,     ///< "刪除" SpeedButton6
    DeleteAll,  ///< "刪除全部" SpeedButton8
    Return,     ///< "回主畫面" SpeedButton7
};
inline constexpr int kProductButtonCount = 9;

/// The object name of a button ("SpeedButton3" for First, ...).
const char* productButtonName(ProductButton b);

enum class ProductWindowId { FormDetail, NewDetail };

struct ProductWindowState {
    ProductWindowId id;
    /// Enabled at start: all but first and prior.
    std::array<bool, kProductButtonCount> enabled{false, false, true, true, true, true, true, true, true};
    /// The grid shown: always ExemptionProducts in Form_detail; in New_detail
    /// WriteOffProducts (AdvStringGrid1) or UseChangeProducts (AdvStringGrid2).
    GridKind visibleGrid;

    bool isEnabled(ProductButton b) const { return enabled[static_cast<std::size_t>(b)]; }
    void setEnabled(ProductButton b, bool on) { enabled[static_cast<std::size_t>(b)] = on; }
};

}  // namespace kva
