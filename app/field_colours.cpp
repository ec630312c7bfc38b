/*
 * Maps a field's state to a style-set colour; a value outside the four cases gets the window
 * colour.
 */
#include "app/field_colours.h"

namespace kva {

framework::Rgb fieldColour(FieldColour colour) {
    switch (colour) {
        case FieldColour::Window: return framework::kWindow;
        case FieldColour::MustKeyIn: return framework::kAqua;
        case FieldColour::Info: return framework::kInfoBackground;
        case FieldColour::Menu: return framework::kMenu;
    }
    return framework::kWindow;
}

}  // namespace kva
