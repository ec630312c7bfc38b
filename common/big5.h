#pragma once
// Big5 (code page 950) text.
//
// Everything the program stores, reads and prints is Big5. Big5 bytes live in
// Big5String, never in a plain std::string, so they cannot be mixed up with the
// UTF-8 texts of messages and terminal output. Conversion happens only at the
// edges: the widgets (UTF-16) and the terminal (UTF-8).

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kva {

/// A text in Big5 bytes. Lengths, positions and cuts count bytes: an ASCII
/// character is one byte, a Chinese character two.
class Big5String {
public:
    Big5String() = default;
    /// Takes the bytes as they are (they are not checked).
    explicit Big5String(std::string bytes) : bytes_(std::move(bytes)) {}
    /// ASCII text (every byte below 0x80) is the same in Big5.
    static Big5String ascii(std::string_view text) { return Big5String(std::string(text)); }

    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    unsigned char at(std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

    /// Byte search; std::string::npos when absent.
    std::size_t find(const Big5String& what, std::size_t from = 0) const { return bytes_.find(what.bytes_, from); }
    std::size_t find(std::string_view asciiText, std::size_t from = 0) const { return bytes_.find(asciiText, from); }
    bool contains(const Big5String& what) const { return find(what) != std::string::npos; }
    /// Raw byte slice; may cut a double-byte character. Use cutLeft/splitAt where
    /// the result is shown or printed.
    Big5String substr(std::size_t pos, std::size_t n = std::string::npos) const {
        return pos >= bytes_.size() ? Big5String() : Big5String(bytes_.substr(pos, n));
    }

    Big5String& operator+=(const Big5String& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    Big5String& operator+=(char c) {
        bytes_ += c;
        return *this;
    }
    friend Big5String operator+(Big5String a, const Big5String& b) {
        a += b;
        return a;
    }
    friend bool operator==(const Big5String&, const Big5String&) = default;
    friend auto operator<=>(const Big5String&, const Big5String&) = default;

private:
    std::string bytes_;
};

/// A character that Big5 cannot hold, found while encoding.
struct EncodeError {
    char32_t codePoint = 0;  ///< the offending character (a lone surrogate is given as itself)
    std::size_t index = 0;   ///< its index in the input, in code units of the input
    /// "U+20AC" style name plus the character itself, for messages.
    std::string describe() const;
};

namespace big5 {

/// True for a byte that starts a double-byte character (0x81..0xFE).
inline bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
/// True for a byte that may end a double-byte character (0x40..0x7E, 0xA1..0xFE).
inline bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

/// Length in bytes (1 or 2) of the character that starts at byte `pos`.
/// A lead byte without a valid trail byte after it counts as one byte.
std::size_t charLengthAt(const Big5String& text, std::size_t pos);

/// The largest character boundary at or before `maxBytes`: text.substr(0, result)
/// never breaks a double-byte character and is never longer than maxBytes.
std::size_t cutPosition(const Big5String& text, std::size_t maxBytes);

/// The first bytes of the text, at most maxBytes, never breaking a character.
Big5String cutLeft(const Big5String& text, std::size_t maxBytes);

/// Consecutive pieces: piece i holds at most widths[i] bytes, and one more
/// piece holds the rest of the text (possibly empty). A double-byte character
/// that a cut would break goes whole to the next piece, so no piece is longer
/// than its width and concatenating the pieces gives the text back.
std::vector<Big5String> splitAt(const Big5String& text, const std::vector<std::size_t>& widths);

/// Number of characters (a double-byte character counts one).
std::size_t charCount(const Big5String& text);

/// Decodes for display. Invalid byte sequences (a lead byte without trail, an
/// unassigned pair, the single bytes 0x80 and 0xFF, a final lone lead byte)
/// become U+FFFD; the decoder resynchronises after them.
std::u16string toUtf16(const Big5String& text);
std::string toUtf8(const Big5String& text);
/// toUtf8 appended to `out`, for writing many texts into one.
void appendAsUtf8(std::string& out, const Big5String& text);
/// appendAsUtf8 the quick way, for text that needs no more: true when the text
/// was appended, holding only ASCII without controls (tab allowed) and assigned
/// double-byte codes; false, with `out` unchanged, for anything else (control
/// characters, invalid sequences), which then takes appendAsUtf8. Double-byte
/// codes go the quick way once a few kB of text have been decoded (before, the
/// answer is false and appendAsUtf8 converts them), so small texts cost no more
/// than the converter.
bool appendPlainAsUtf8(std::string& out, std::string_view bytes);

/// Encodes text keyed by the user or written in the program. Fails on the first
/// character that Big5 cannot hold, including the default-ignorable characters
/// (soft hyphen, zero-width space, byte order mark...) which the converter
/// would otherwise drop without a word. Never substitutes "?".
std::optional<Big5String> fromUtf16(std::u16string_view text, EncodeError* error = nullptr);
std::optional<Big5String> fromUtf8(std::string_view text, EncodeError* error = nullptr);

/// For texts of the program itself (fixed captions, tags, placeholders):
/// encodes a UTF-8 literal; a literal Big5 cannot hold is a programming error
/// and aborts.
Big5String literal(std::string_view utf8);

}  // namespace big5
}  // namespace kva
