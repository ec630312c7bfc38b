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

}  // namespace kva::framework
