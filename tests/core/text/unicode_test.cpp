/*
 * Tests for UTF-16 to UTF-8 conversion in both directions, UTF-8 validation and detection of the
 * UTF-8 byte order mark. Malformed input is replaced by U+FFFD, one per maximal ill-formed
 * subpart, rather than being rejected.
 */
#include "text/unicode.h"

#include <gtest/gtest.h>

namespace tralkin {
namespace {

TEST(Unicode, Utf8RoundTripAndReplacement) {
    // A surrogate pair becomes one four-byte sequence, and that sequence decodes back to the same
    // pair.
    EXPECT_EQ(ToUtf8(u"a\u00E9\u4E2D\xD83D\xDE00"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"a\u00E9\u4E2D\xD83D\xDE00");
    // A lone high or low surrogate becomes the three-byte replacement character, and the text
    // around it is kept.
    EXPECT_EQ(ToUtf8(std::u16string(u"\xD800x")), "\xEF\xBF\xBDx");
    EXPECT_EQ(ToUtf8(std::u16string(u"x\xDC00")), "x\xEF\xBF\xBD");

    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case invalid[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},                  // truncated at the end
        {"\xE4\xB8x", u"\uFFFDx"},              // one mark for the maximal subpart
        {"\xC0\x80", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FromUtf8(c.bytes), c.text);
        EXPECT_FALSE(IsValidUtf8(c.bytes));
    }
    EXPECT_TRUE(IsValidUtf8("plain \xE4\xB8\xAD"));
    EXPECT_TRUE(HasUtf8Bom("\xEF\xBB\xBFx"));
    // The mark must be complete; its first two bytes alone do not count.
    EXPECT_FALSE(HasUtf8Bom("\xEF\xBB"));
}

}  // namespace
}  // namespace tralkin
