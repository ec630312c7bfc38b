/*
 * Maps each product-window button to its fixed object name, whose numbers do not follow the button
 * order: First is SpeedButton3, Prior is SpeedButton1.
 */
#include "model/product_window_state.h"

namespace kva {

const char* productButtonName(ProductButton b) {
    switch (b) {
        case ProductButton::First: return "SpeedButton3";
        case ProductButton::Prior: return "SpeedButton1";
        case ProductButton::Next: return "SpeedButton2";
        case ProductButton::Last: return "SpeedButton4";
        case ProductButton::Add: return "SpeedButton5";
        case ProductButton::Copy: return "SpeedButton9";
        case ProductButton::Delete: return "SpeedButton6";
        case ProductButton::DeleteAll: return "SpeedButton8";
        case ProductButton::Return: return "SpeedButton7";
    }
    // A value outside the enum yields empty text, not null.
    return "";
}

}  // namespace kva
