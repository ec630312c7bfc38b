#include "framework/style_set.h"

namespace kva::framework {

StyleSet::StyleSet()
    : styles_{
          {"細明體", 14, kInfoBackground},  // Display
          {"細明體", 14, kAqua},            // MustKeyin
          {"細明體", 14, kWindow},          // None
          {"細明體", 14, kYellow},          // InQuery
          {"細明體", 14, kLime},            // Code
          {"細明體", 14, kButtonFace},      // Ignore
      } {}

Rgb fieldColour(FieldColour colour) {
    switch (colour) {
        case FieldColour::Window: return kWindow;
        case FieldColour::MustKeyIn: return kAqua;
        case FieldColour::Info: return kInfoBackground;
        case FieldColour::Menu: return kMenu;
    }
    return kWindow;
}

}  // namespace kva::framework
