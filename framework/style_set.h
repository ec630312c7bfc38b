#pragma once
// The field style set of the in-house framework: six styles, each a font and
// a colour, and the colours the windows use by name. Colours are plain RGB so
// the core can name them; the widgets turn them into palettes.

#include <cstdint>

#include "model/controls.h"

namespace kva::framework {

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The system colours the windows are designed with.
inline constexpr Rgb kAqua{0x00, 0xFF, 0xFF};
inline constexpr Rgb kInfoBackground{0xFF, 0xFF, 0xE1};
inline constexpr Rgb kWindow{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kButtonFace{0xF0, 0xF0, 0xF0};
inline constexpr Rgb kMenu{0xF0, 0xF0, 0xF0};
inline constexpr Rgb kYellow{0xFF, 0xFF, 0x00};
inline constexpr Rgb kLime{0x00, 0xFF, 0x00};
inline constexpr Rgb kMaroon{0x80, 0x00, 0x00};
inline constexpr Rgb kBlue{0x00, 0x00, 0xFF};
inline constexpr Rgb kGrey{0x80, 0x80, 0x80};

/// The six styles of a style set (a style link's control type names one).
enum class Style { Display, MustKeyin, None, InQuery, Code, Ignore };

struct StyleCont {
    const char* fontFamily;  ///< UTF-8
    int fontSize;            ///< points
    Rgb colour;
};

class StyleSet {
public:
    /// Every style in "細明體" size 14 with its designed colour.
    StyleSet();
    const StyleCont& style(Style s) const { return styles_[static_cast<int>(s)]; }

private:
    StyleCont styles_[6];
};

}  // namespace kva::framework
