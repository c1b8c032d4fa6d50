/*
 * Checks the mapping between Windows-1252 bytes and UTF-8 both ways: all 256 byte values survive
 * the round trip, chosen characters map exactly, and text that does not fit gives no value.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/code_page.h"

namespace {

TEST(CodePage, EveryByteComesBackFromUtf8) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const auto back = common::from_utf8(common::to_utf8(byte));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, byte) << b;
    }
}

TEST(CodePage, MapsTheCharactersOfWindows1252) {
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xE9 M\xFCller", "Café Müller"}, {"\x80", "€"},  {"\x8A\x9F", "ŠŸ"},
        {"\x93quoted\x94", "“quoted”"},        {"\x81", "\xC2\x81"},  // unused: the C1 control of that value
        {"\xA0\xFF", "\xC2\xA0ÿ"},
    };
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(common::to_utf8(bytes), utf8) << utf8;
        EXPECT_EQ(common::from_utf8(utf8), bytes) << utf8;
    }
}

// Besides characters outside the page, these are malformed: stray or cut sequences, overlong forms
// such as C0 AF for "/", a surrogate, and a value above U+10FFFF.
TEST(CodePage, RefusesWhatItCannotHoldAndWhatIsNotUtf8) {
    for (const std::string text : {"日本", "Zoë Ł", "\xC2\x80" /* U+0080: byte 0x80 is the euro */, "\xFF", "\xC3", "\xC0\xAF",
                                   "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE2\x82"}) {
        EXPECT_FALSE(common::from_utf8(text).has_value()) << text;
    }
}

}  // namespace
