// The code page 950 codec, byte counting and cuts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>
#ifdef KVA_TEST_WITH_ICU
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#endif

#include "common/big5.h"
#include "common/big5_codec.h"
#include "common/text_helpers.h"
#include "tests/support/big5_text.h"
#include "tests/support/utf8_reference.h"

namespace kva {
namespace {

Big5String bytes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned b : list) {
        s += static_cast<char>(b);
    }
    return Big5String(s);
}

struct DecodeCase {
    const char* name;
    Big5String input;
    std::u16string expected;
};

// The reference the decoder is held against is itself held against UTF-8 the
// compiler writes, at every length of sequence and at the edges between them,
// and against ICU where the build has it.
TEST(Utf8Reference, AgreesWithTheCompilerAndIcu) {
    const std::pair<std::u16string, std::u8string> cases[] = {
        {u"", u8""},
        {u"A\u007F", u8"A\u007F"},
        {u"\u0080\u00AF\u07FF", u8"\u0080\u00AF\u07FF"},
        {u"\u0800\u4E2D\u6587\uFFFD\uFFFF", u8"\u0800\u4E2D\u6587\uFFFD\uFFFF"},
        {u"\U00010000\U00020000\U0010FFFF", u8"\U00010000\U00020000\U0010FFFF"},
        {u"許功蓋ＡＢＣ", u8"許功蓋ＡＢＣ"},
    };
    for (const auto& [wide, utf8] : cases) {
        const std::string expected(utf8.begin(), utf8.end());
        EXPECT_EQ(test::utf8Reference(wide), expected);
#ifdef KVA_TEST_WITH_ICU
        std::string icu(wide.size() * 3, '\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8(icu.data(), static_cast<int32_t>(icu.size()), &length, wide.data(),
                    static_cast<int32_t>(wide.size()), &status);
        ASSERT_TRUE(U_SUCCESS(status));
        icu.resize(static_cast<std::size_t>(length));
        EXPECT_EQ(test::utf8Reference(wide), icu);
#endif
    }
}

TEST(Big5Decode, NotableCodesAndBrokenSequences) {
    const DecodeCase cases[] = {
        {"ascii", Big5String::ascii("AB 12"), u"AB 12"},
        {"chinese", bytes({0xA4, 0xA4, 0xA4, 0xE5}), u"中文"},
        {"interpunct A145", bytes({0xA1, 0x45}), u"\u2027"},
        {"A14E", bytes({0xA1, 0x4E}), u"\uFE51"},
        {"macron A1C2", bytes({0xA1, 0xC2}), u"\u00AF"},
        {"wave dash A1E3", bytes({0xA1, 0xE3}), u"\uFF5E"},
        {"euro A3E1", bytes({0xA3, 0xE1}), u"\u20AC"},
        {"check mark A3BE", bytes({0xA3, 0xBE}), u"\u02C7"},
        {"ETEN box F9F9", bytes({0xF9, 0xF9}), u"\u2550"},
        {"single 0x80", bytes({0x80}), u"\uFFFD"},
        {"single 0xFF", bytes({0xFF, 0x41}), u"\uFFFDA"},
        {"lead without trail resyncs", bytes({0xA4, 0x20, 0x41}), u"\uFFFD A"},
        {"unassigned pair keeps next char", bytes({0xA3, 0xC0, 0x42}), u"\uFFFDB"},
        {"truncated final lead byte", bytes({0x41, 0xA4}), u"A\uFFFD"},
        // A lead byte takes any byte 0x40..0xFE but 0x7F with it: an unassigned
        // pair is one U+FFFD; 0x7F and 0xFF start over on their own.
        {"lead with 0x80 is one broken pair", bytes({0xA4, 0x80, 0x5A}), u"\uFFFDZ"},
        {"lead with 0xA0 is one broken pair", bytes({0x81, 0xA0, 0x5A}), u"\uFFFDZ"},
        {"lead before 0x7F", bytes({0xA4, 0x7F, 0x5A}), u"\uFFFD\u007FZ"},
        {"lead before 0xFF", bytes({0xFE, 0xFF, 0x5A}), u"\uFFFD\uFFFDZ"},
        {"user-defined FA40", bytes({0xFA, 0x40}), u"\uE000"},
        {"empty", Big5String(), u""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(big5::toUtf16(c.input), c.expected) << c.name;
    }

    // The UTF-8 forms give the same characters; appending, one text after
    // another into one string, a shorter text after a longer one included.
    std::string appended = "start:";
    std::string expected = "start:";
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(big5::toUtf8(c.input), test::utf8Reference(c.expected)) << c.name;
        big5::appendAsUtf8(appended, c.input);
        expected += test::utf8Reference(c.expected);
    }
    EXPECT_EQ(appended, expected);
}

// UTF-8 output looks double-byte codes up in a table learnt from the
// converter; the UTF-16 output asks the converter. Both must agree on every
// code, alone and among others, and on texts the table cannot answer.
TEST(Big5Decode, Utf8AgreesWithTheConverterOnEveryCode) {
    std::string everything;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        std::string row;
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (!big5::isTrailByte(static_cast<unsigned char>(trail))) {
                continue;
            }
            const Big5String code = bytes({lead, trail});
            ASSERT_EQ(big5::toUtf8(code), test::utf8Reference(big5::toUtf16(code))) << std::hex << lead << trail;
            std::string plain;
            if (big5::appendPlainAsUtf8(plain, code.bytes())) {
                EXPECT_EQ(plain, big5::toUtf8(code)) << std::hex << lead << trail;
                EXPECT_NE(big5::toUtf16(code), u"\uFFFD") << std::hex << lead << trail;
            }
            row += code.bytes();
            row += static_cast<char>(0x41 + trail % 26);
        }
        const Big5String text(row);
        ASSERT_EQ(big5::toUtf8(text), test::utf8Reference(big5::toUtf16(text))) << std::hex << lead;
        everything += row;
    }
    // Broken sequences and controls among good codes, in every place.
    const std::string odd[] = {"\x80", "\xFF", "\xA4", "\xA4\x20", "\xA3\xC0", "\xA4\x7F", "\x1B[31m", "\x7F", "\t"};
    for (const std::string& o : odd) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}, everything.size() / 2, everything.size()}) {
            std::string t = everything;
            t.insert(std::min(at, t.size()), o);
            const Big5String text(t);
            EXPECT_EQ(big5::toUtf8(text), test::utf8Reference(big5::toUtf16(text))) << o << " at " << at;
        }
    }
}

TEST(Big5Decode, PlainUtf8RefusesControlsAndBrokenSequences) {
    // The quick way is set up once the converter has had a few kB; before
    // that it declines everything but ASCII, which the converter then does.
    std::string warm;
    for (int i = 0; i < 4000; ++i) {
        big5::appendAsUtf8(warm, bytes({0xA4, 0xA4, 0xA4, 0xE5}));
    }
    struct Case {
        Big5String text;
        bool plain;
    } cases[] = {
        {Big5String::ascii("AB 12\tC"), true},
        {bytes({0xA4, 0xA4, 0xA4, 0xE5, 0x41}), true},
        {Big5String(), true},
        {Big5String::ascii("a\x1B[2Jb"), false},
        {Big5String::ascii("a\x7F"), false},
        {Big5String::ascii("a\r\n"), false},
        {bytes({0xA4, 0xA4, 0xA4}), false},  // a final lone lead byte
        {bytes({0xA3, 0xC0, 0x42}), false},  // an unassigned pair
        {bytes({0x80, 0x41}), false},        // a single 0x80
        {bytes({0xA4, 0x20, 0x41}), false},  // a lead byte without its trail
    };
    for (const Case& c : cases) {
        std::string out = "kept:";
        EXPECT_EQ(big5::appendPlainAsUtf8(out, c.text.bytes()), c.plain) << ::testing::PrintToString(c.text);
        EXPECT_EQ(out, c.plain ? "kept:" + big5::toUtf8(c.text) : "kept:") << ::testing::PrintToString(c.text);
    }
}

TEST(Big5Encode, CharactersBig5CannotHoldAreErrorsNamingThem) {
    struct Case {
        std::u16string text;
        char32_t offending;
        std::size_t index;
    };
    const Case cases[] = {
        {u"caf\u00E9", U'\u00E9', 3},
        {u"\u5803", U'\u5803', 0},           // 堃
        {u"A\U00020000", U'\U00020000', 1},  // outside the BMP
        {u"AB\u00AD", U'\u00AD', 2},         // soft hyphen: ICU would drop it silently
        {u"\u200BX", U'\u200B', 0},          // zero-width space
        {u"X\uFEFF", U'\uFEFF', 1},          // byte order mark
        {u"A\u0080", U'\u0080', 1},          // the single bytes 0x80 and 0xFF are no characters of the code page:
        {u"\uF8F8", U'\uF8F8', 0},           // writing them would store bytes that read back as U+FFFD
        {std::u16string{u'X', static_cast<char16_t>(0xD800)}, 0xD800, 1},  // lone surrogate
    };
    for (const Case& c : cases) {
        EncodeError error;
        EXPECT_FALSE(big5::fromUtf16(c.text, &error).has_value());
        EXPECT_EQ(error.codePoint, c.offending);
        EXPECT_EQ(error.index, c.index);
        EXPECT_NE(error.describe().find("U+"), std::string::npos);
    }
}

TEST(Big5Encode, MicrosoftTableChoices) {
    EXPECT_EQ(big5::fromUtf16(u"\u2550"), bytes({0xF9, 0xF9}));  // as Windows, not A2A4
    EXPECT_EQ(big5::fromUtf16(u"\u20AC"), bytes({0xA3, 0xE1}));
    EXPECT_EQ(big5::fromUtf8("報驗義務人 A1"),
              bytes({0xB3, 0xF8, 0xC5, 0xE7, 0xB8, 0x71, 0xB0, 0xC8, 0xA4, 0x48, ' ', 'A', '1'}));
    // No "?" substitution ever.
    EXPECT_FALSE(big5::fromUtf8("\xC3\xA9").has_value());
}

TEST(Big5Codec, EveryDoubleByteCodeRoundTripsExceptTheKnownDuplicates) {
    // Codes whose character the table maps back to another code.
    const std::set<unsigned> duplicates = {0xA2A4, 0xA2A5, 0xA2A6, 0xA2A7, 0xA2CC,
                                           0xA2CE, 0xF9FA, 0xF9FB, 0xF9FC, 0xF9FD};
    int decodable = 0;
    std::set<unsigned> failedRoundTrip;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (!big5::isTrailByte(static_cast<unsigned char>(trail))) {
                continue;
            }
            const Big5String code = bytes({lead, trail});
            const std::u16string text = big5::toUtf16(code);
            ASSERT_EQ(text.size(), 1u) << std::hex << lead << trail;
            if (text[0] == u'\uFFFD') {
                continue;
            }
            ++decodable;
            const auto back = big5::fromUtf16(text);
            ASSERT_TRUE(back.has_value()) << std::hex << lead << trail;
            if (*back != code) {
                failedRoundTrip.insert(lead << 8 | trail);
            }
        }
    }
    EXPECT_EQ(decodable, 19720);  // 13,911 standard codes and 5,809 user-defined ones
    EXPECT_EQ(failedRoundTrip, duplicates);
}

#ifdef KVA_TEST_WITH_ICU
// The refusal of default-ignorable characters rests on a table of our own
// (the Windows build has no ICU); it must agree with ICU's property everywhere.
TEST(Big5Encode, DefaultIgnorableTableAgreesWithUnicode) {
    std::vector<char32_t> disagree;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool icu = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
        if (icu != big5::detail::isDefaultIgnorable(c)) {
            disagree.push_back(c);
        }
    }
    EXPECT_TRUE(disagree.empty()) << disagree.size() << " disagree, first U+" << std::hex
                                  << static_cast<unsigned>(disagree.empty() ? 0 : disagree.front());
}
#endif

TEST(Big5Text, CutsNeverBreakACharacter) {
    // "中A文" = A4A4 41 A4E5
    const Big5String text = bytes({0xA4, 0xA4, 'A', 0xA4, 0xE5});
    const std::pair<std::size_t, std::size_t> cuts[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {4, 3}, {5, 5}, {99, 5}};
    for (auto [limit, expected] : cuts) {
        EXPECT_EQ(big5::cutPosition(text, limit), expected) << limit;
        EXPECT_LE(big5::cutLeft(text, limit).size(), limit);
    }
    // A trail byte that looks like ASCII ("@" = 0x40) is still part of its character.
    const Big5String tricky = bytes({0xA4, 0x40, 0xA4, 0x40});  // 一一
    EXPECT_EQ(big5::cutPosition(tricky, 3), 2u);
    EXPECT_EQ(big5::charCount(tricky), 2u);
}

TEST(Big5Text, SplitAtKeepsEveryByteAndEveryLimit) {
    const Big5String text = big5::literal("品名ABC規格型號");  // 4 + 3 + 8 bytes
    for (std::size_t width = 1; width <= 16; ++width) {
        const auto pieces = big5::splitAt(text, {width, width});
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_LE(pieces[0].size(), width);
        EXPECT_LE(pieces[1].size(), width);
        EXPECT_EQ(pieces[0] + pieces[1] + pieces[2], text);
        for (const Big5String& p : pieces) {
            EXPECT_EQ(big5::toUtf16(p).find(u'\uFFFD'), std::u16string::npos) << width;
        }
    }
}

TEST(TextHelpers, PadToByteWidths) {
    EXPECT_EQ(PadRightSpaces(Big5String(), 21), Big5String(std::string(21, ' ')));
    const Big5String eight = big5::literal("品名規12");
    EXPECT_EQ(PadRightSpaces(eight, 13), eight + Big5String(std::string(5, ' ')));
    const Big5String twenty = big5::literal("一二三四五六七八九十");
    EXPECT_EQ(PadRightSpaces(twenty, 18), twenty);
    EXPECT_EQ(PadRightSpaces(Big5String::ascii("x"), 0), Big5String::ascii("x"));
    EXPECT_EQ(PadLeftZeros(Big5String::ascii("12"), 3), Big5String::ascii("012"));
    EXPECT_EQ(PadLeftZeros(Big5String(), 3), Big5String::ascii("000"));
    EXPECT_EQ(PadLeftZeros(Big5String::ascii("ab"), 3), Big5String::ascii("0ab"));
    EXPECT_EQ(PadLeftZeros(Big5String::ascii("1234"), 3), Big5String::ascii("1234"));
}

TEST(TextHelpers, IsExistingDirectory) {
    const auto dir = std::filesystem::temp_directory_path() / "kva_test_isdir";
    std::filesystem::create_directories(dir);
    const auto file = dir / "plain.txt";
    { std::ofstream(file) << "x"; }
    EXPECT_TRUE(IsExistingDirectory(dir));
    EXPECT_FALSE(IsExistingDirectory(file));
    EXPECT_FALSE(IsExistingDirectory(dir / "missing"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kva

namespace kva {
namespace {

TEST(TextHelpers, EscapeControlsWritesWhatATerminalWouldActOn) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain 中文", "plain 中文"},
        {"a\x01"
         "b",
         "a\\x01b"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\tkept", "tab\tkept"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x85 next", "c1 \\x85 next"},
        {"\xc2\xa0 no-break space and \xc3\xa9", "\xc2\xa0 no-break space and \xc3\xa9"},
        {"\r\n", "\\x0d\\x0a"},
        {"", ""},
    };
    std::string appended = ">";
    std::string expected = ">";
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(EscapeControls(text), shown) << text;
        AppendEscapedControls(appended, text);
        expected += shown;
    }
    EXPECT_EQ(appended, expected);
}

}  // namespace
}  // namespace kva
