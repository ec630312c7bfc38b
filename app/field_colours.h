#pragma once
// What a field's colour tells the user, in the colours of the style set.

#include "framework/style_set.h"
#include "model/controls.h"

namespace kva {

/// Aqua must be keyed, white is optional, the info background is fixed or
/// read only, grey (the menu colour) is switched off.
framework::Rgb fieldColour(FieldColour colour);

}  // namespace kva
