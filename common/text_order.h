#pragma once
// Text in the order of Traditional Chinese (Taiwan) at secondary strength:
// letter case and width do not count, punctuation comes before digits and
// letters, Chinese goes by strokes.

#include <string>

#include "common/big5.h"

namespace kva {

class TextOrder {
public:
    TextOrder();
    ~TextOrder();
    TextOrder(const TextOrder&) = delete;
    TextOrder& operator=(const TextOrder&) = delete;

    /// A key that compares as bytes in the text's order. ICU's zh_TW collator
    /// (common/text_order_icu.cpp), or on Windows the system's zh-TW sorting
    /// (platform/win32/text_order.cpp).
    std::string sortKey(const Big5String& text) const;

private:
    void* collator_ = nullptr;
};

}  // namespace kva
