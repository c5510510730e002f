/*
 * Tests for reading the leading number of a text as a clamped integer. By default it skips blanks
 * anywhere among the leading characters, stops at the first other character, and rounds a fraction
 * half to even; kLeadingOnly skips only spaces and tabs before the number.
 */
#include "text/numeric.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "text/unicode.h"

namespace tralkin {
namespace {

// Half-to-even: 2.5 gives 2 and 3.5 gives 4, while 2.51 gives 3. Blanks inside are skipped, so "1
// 2" is 12 and "- 3" is -3. Reading stops at x or e, so "0x10" is 0 and "1e3" is 1.
TEST(NumericReading, LeadingNumberRoundedHalfToEven) {
    struct Case {
        const char* text;
        std::int64_t expected;
    } const cases[] = {
        {"", 0},          {"abc", 0},       {"12", 12},        {"  42", 42},     {"-7", -7},
        {"+7", 7},        {"12abc", 12},    {"2.5", 2},        {"3.5", 4},       {"-2.5", -2},
        {"-3.5", -4},     {"0.5", 0},       {"1.5", 2},        {"2.51", 3},      {"2.4999", 2},
        {".5", 0},        {".75", 1},       {"5.", 5},         {"1 2", 12},      {"- 3", -3},
        {"1.2.3", 1},     {"-", 0},         {"-x5", 0},        {"\t9", 9},       {"0x10", 0},
        {"512", 512},     {"-1", -1},       {"1e3", 1},        {"00017", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumericInt64(FromUtf8(c.text)), c.expected);
    }
}

// With kLeadingOnly, a blank after the first digit ends the number ("1 2" is 1), a blank after the
// sign gives 0, and a newline is not skipped ("\n9" is 0).
TEST(NumericReading, EscapeMapFieldsSkipOnlyLeadingSpacesAndTabs) {
    struct Case {
        const char* text;
        std::int64_t expected;
    } const cases[] = {
        {" \t9", 9}, {"1 2", 1}, {"- 3", 0}, {"\n9", 0}, {"2.5", 2}, {"3.5 ", 4}, {"x7", 0}, {"92", 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumericInt64(FromUtf8(c.text), NumericBlanks::kLeadingOnly), c.expected);
    }
}

// Out-of-range values saturate at the bounds of the target width, even for 400 digits. A 1 after
// 400 zeros behind the point still rounds to 0.
TEST(NumericReading, ValuesTooWideForTheirIntegerAreClamped) {
    EXPECT_EQ(NumericInt16(u"40000"), std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(NumericInt16(u"-40000"), std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(NumericInt16(u"32767"), 32767);
    EXPECT_EQ(NumericInt32(u"99999999999"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(NumericInt32(u"-99999999999"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(NumericInt64(std::u16string(400, u'9')), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(NumericInt64(u"-" + std::u16string(400, u'9')), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(NumericInt64(u"0." + std::u16string(400, u'0') + u"1"), 0);
}

}  // namespace
}  // namespace tralkin
