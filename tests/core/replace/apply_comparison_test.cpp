// The engine over the bytes of a comparison file: many entries in one file,
// more than it reads ahead, each written where its own position says.
#include "replace/replace_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "replace_fixture.h"

namespace tralkin::testing {
namespace {

using namespace std::string_literals;

class ApplyComparison : public ReplaceFixture {};

TEST_F(ApplyComparison, AppliesEveryEntryInFileOrder) {
    // Twenty ASCII strings, eight bytes apart; every fifth entry is followed by
    // one that does not verify, entry 7 keeps its text, and the line ends vary.
    constexpr int kStrings = 20;
    std::string program;
    std::string expected;
    std::string comparison = "\xEF\xBB\xBF"s;
    char text[16];
    for (int i = 0; i < kStrings; ++i) {
        std::snprintf(text, sizeof text, "s%02d", i);
        program += text + "\0zzzz"s;
        const std::string translation = i == 7 ? text : "T" + std::string(text + 1);
        expected += translation + "\0zzzz"s;
        const char* end = i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n";
        comparison += end + std::to_string(8 * i) + ":" + text + end + (i == 3 ? "T\\t3" : translation) + end;
        if (i == 3) expected[8 * i + 1] = '\t', expected[8 * i + 2] = '3';
        if (i % 5 == 4) comparison += "\r\n" + std::to_string(8 * i + 1) + ":nope\r\nx\r\n";
    }
    for (const StringKind kind : {StringKind::kASCII, StringKind{9}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ProgramImage image;
        ASSERT_TRUE(
            LoadProgramBytes({reinterpret_cast<const std::uint8_t*>(program.data()), program.size()}, image).ok());
        const ReplaceCounts counts = ApplyComparisonBytes(comparison, image, {kind, false}, state_);
        EXPECT_EQ(counts.EntryCount, kStrings + kStrings / 5);
        if (kind == StringKind::kASCII) {
            EXPECT_EQ(counts.verified, kStrings);
            EXPECT_EQ(counts.written, kStrings - 1);
            EXPECT_EQ(image.AsChars(), expected);
        } else {
            // Any other kind reads and counts the entries and writes none.
            EXPECT_EQ(counts.verified, 0);
            EXPECT_EQ(image.AsChars(), program);
        }
    }
}

TEST_F(ApplyComparison, OnlyPlainDecimalPositionsAreApplied) {
    // "abc:MZ" used to read as position 0 and overwrite the DOS header;
    // "10 24" and "1023.5" read as 1024. Such entries are skipped and counted.
    const struct {
        const char* position;
        bool applied;
    } cases[] = {
        {"0", true},     {"  0", true},     {"\t0", true},     {"", false},      {"abc", false},
        {"0 ", false},   {"1 0", false},    {"0.0", false},     {"-0", false},    {"+0", false},
        {"0x0", false},  {"2147483648", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("position \"") + c.position + "\"");
        const std::string program = "MZ\0rest"s;
        ProgramImage image;
        ASSERT_TRUE(
            LoadProgramBytes({reinterpret_cast<const std::uint8_t*>(program.data()), program.size()}, image).ok());
        const std::string comparison = "\r\n"s + c.position + ":MZ\r\nXY\r\n";
        const ReplaceCounts counts = ApplyComparisonBytes(comparison, image, {StringKind::kASCII, false}, state_);
        EXPECT_EQ(counts.EntryCount, 1);
        EXPECT_EQ(counts.written, c.applied ? 1 : 0);
        EXPECT_EQ(counts.bad_positions, c.applied ? 0 : 1);
        EXPECT_EQ(image.AsChars(), c.applied ? "XY\0rest"s : program);
    }
}

}  // namespace
}  // namespace tralkin::testing
