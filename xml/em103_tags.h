#pragma once
// The tags of the EM103 message's elements in Big5. The document builder
// writes these tags and the import finds values by them, so both share them.

#include "common/big5.h"
#include "xml/em103_layout.h"

namespace kva::em103 {

struct Tag {
    Big5String start;  ///< "<name>"
    Big5String end;    ///< "</name>"
};

/// The start and end tags of an element, in Big5.
const Tag& tag(Element e);

}  // namespace kva::em103
