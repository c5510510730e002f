/*
 * Tests splitting a comparison file into two side files and merging them back, for three methods,
 * each with its own suffix pair: 0 uses .off and .dic, 1 uses .1 and .2, and 2 uses .ok and .not.
 * Every test writes its inputs into the fixture's scratch directory and runs the command on
 * state_. It then compares the numbered parts of the returned message, through Numbers, with the
 * raw bytes of each file. Split tests also check that the comparison file is unchanged. Failing
 * merges must name the side file at fault and leave the comparison file holding "as it was".
 */
#include "memory/split_merge.h"

#include "memory_test_util.h"

namespace tralkin {
namespace {

using namespace testing_memory;
namespace fs = std::filesystem;

// The two side files of a method, each by its suffix and contents.
struct SideFiles {
    const char* first_suffix;
    std::string first;
    const char* second_suffix;
    std::string second;
};

// Side paths always come from SideFileName applied to the current comparison file, so they follow
// the name that each case sets.
class SplitMergeTest : public MemoryFilesTest {
protected:
    // Each char of the suffix is widened to one char16_t. This holds only for ASCII suffixes such
    // as ".off".
    fs::path Side(const char* suffix) const { return SideFileName(Comparison(), std::u16string(suffix, suffix + std::char_traits<char>::length(suffix))); }
    void WriteSides(const std::string& comparison_name, const SideFiles& sides) {
        Write(comparison_name + sides.first_suffix, sides.first);
        Write(comparison_name + sides.second_suffix, sides.second);
    }
};

// Offsets: the .off file gets "1024" and "77", and the .dic file gets the source and translation
// lines. "77:a:b:c" splits at its first colon only, giving "a:b:c". The extra blank line before
// entry 77 leaves no trace in either side file. Items: the position lines go whole to .1 and the
// translations to .2.
TEST_F(SplitMergeTest, SplitWritesTheSideFiles) {
    struct Case {
        const char* name;
        std::int32_t method;
        bool in_bytes;
        std::string comparison;
        SideFiles sides;
        int message;
    };
    // Fit cases: an entry goes to .ok when its translation is no longer than its source.
    // "Quit"/"Ende" is 4 against 4; the other three translations are longer. Lengths are taken in
    // the escaped form: "a\\tb" has 4 units, so "abcd" fits, while "a\\t" has 3 units against "ab"
    // with 2.
    const Case cases[] = {
        {"offsets", 0, false, Crlf({"", "1024:Open", "Öffnen", "", "", "77:a:b:c", "x"}),
         {".off", Crlf({"1024", "77"}), ".dic", Crlf({"Open", "Öffnen", "a:b:c", "x"})}, 80014},
        {"items", 1, false, Crlf({"", "1024:Open", "Öffnen", "", "77:a:b:c", "x"}),
         {".1", Crlf({"1024:Open", "77:a:b:c"}), ".2", Crlf({"Öffnen", "x"})}, 80018},
        {"fit in code units", 2, false,
         Crlf({"", "1:Open", "Öffnen", "", "2:Cancel", "Abbruch", "", "3:File", "Datei", "", "4:Quit", "Ende"}),
         {".ok", Crlf({"", "4:Quit", "Ende"}), ".not",
          Crlf({"", "1:Open", "Öffnen", "", "2:Cancel", "Abbruch", "", "3:File", "Datei"})},
         80014},
        {"fit measures the escaped form", 2, false, Crlf({"", "1:a\\tb", "abcd", "", "2:ab", "a\\t"}),
         {".ok", Crlf({"", "1:a\\tb", "abcd"}), ".not", Crlf({"", "2:ab", "a\\t"})}, 80014},
        {"an empty file gives empty side files", 0, false, "", {".off", "", ".dic", ""}, 80014},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("app.exe.a.txt", c.comparison);
        const CommandResult result = SplitComparisonFile(state_, c.method, c.in_bytes);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Numbers(result.message), std::vector<int>{c.message});
        EXPECT_EQ(Read(Side(c.sides.first_suffix)), c.sides.first);
        EXPECT_EQ(Read(Side(c.sides.second_suffix)), c.sides.second);
        // The split must leave the comparison file byte for byte as it was written.
        EXPECT_EQ(Read(Comparison()), c.comparison);  // a split never changes the comparison file
    }
}

// With in_bytes, lengths are compared after encoding in code page 936, where each of these Chinese
// characters takes two bytes. "打开" is then 4 bytes, which fits "Open" at 4 but not "Add" at 3. In
// code units it is 2, which fits 3. Equal lengths fit, so the test is "not longer".
TEST(FitMeasure, UnitsAndBytes) {
    const CodePage gbk = *CodePage::Open("936");
    struct Case {
        const char* name;
        std::u16string source;
        std::u16string translation;
        bool in_bytes;
        bool fits;
    };
    const Case cases[] = {
        {"two Chinese characters in four letters' bytes", u"Open", u"打开", true, true},
        {"two Chinese characters in three letters' bytes", u"Add", u"打开", true, false},
        {"same in code units fits", u"Add", u"打开", false, true},
        {"equal length fits", u"Quit", u"Ende", false, true},
        {"longer does not", u"Open", u"Öffnen", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslationFits(c.source, c.translation, c.in_bytes, gbk), c.fits);
    }
}

// Encoded in 936, "打开" takes 4 bytes against the 4 of "Open" and goes to .ok. "添加项" takes 6 bytes
// against the 3 of "Add" and goes to .not. The side files must match the same encoding byte for
// byte.
TEST_F(SplitMergeTest, FitSplitByBytesInADoubleByteCodePage) {
    state_.code_page = *CodePage::Open("936");
    const std::string comparison = state_.code_page.Encode(u"\r\n1:Open\r\n打开\r\n\r\n2:Add\r\n添加项\r\n");
    Write("app.exe.a.txt", comparison);
    ASSERT_TRUE(SplitByFit(state_, true).ok);
    EXPECT_EQ(Read(Side(".ok")), state_.code_page.Encode(u"\r\n1:Open\r\n打开\r\n"));
    EXPECT_EQ(Read(Side(".not")), state_.code_page.Encode(u"\r\n2:Add\r\n添加项\r\n"));
}

// The messy input has doubled and tripled blank lines. After the round trip, exactly one blank
// line precedes each entry, and escaped text such as "%s \\\\" comes back unchanged.
TEST_F(SplitMergeTest, SplitThenMergeGivesTheSameEntries) {
    const std::string messy = Crlf({"", "", "1024:Open", "Öffnen", "", "77:a:b:c", "x", "", "", "", "2048:%s\\n", "%s \\\\"});
    const std::string tidy = Crlf({"", "1024:Open", "Öffnen", "", "77:a:b:c", "x", "", "2048:%s\\n", "%s \\\\"});
    const std::string sorted = Crlf({"", "77:a:b:c", "x", "", "1024:Open", "Öffnen", "", "2048:%s\\n", "%s \\\\"});
    struct Case {
        std::int32_t method;
        bool in_bytes;
        std::string expected;
    };
    // The fit merge orders by position, so its result is sorted.
    const Case cases[] = {{0, false, tidy}, {1, false, tidy}, {2, false, sorted}, {2, true, sorted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << (c.in_bytes ? " in bytes" : ""));
        Write("app.exe.a.txt", messy);
        ASSERT_TRUE(SplitComparisonFile(state_, c.method, c.in_bytes).ok);
        const CommandResult merged = MergeComparisonFile(state_, c.method);
        EXPECT_TRUE(merged.ok);
        // Method 1 reports one message number and methods 0 and 2 share another.
        EXPECT_EQ(Numbers(merged.message), std::vector<int>{c.method == 1 ? 80036 : 80027});
        EXPECT_EQ(Read(Comparison()), c.expected);
        EXPECT_FALSE(Exists(Backup()));  // a merge makes no backup
    }
}

// Each case gives its comparison file name and the two side-file contents, and checks the bytes of
// the merged file.
TEST_F(SplitMergeTest, MergeInputs) {
    struct Case {
        const char* name;
        std::int32_t method;
        SideFiles sides;
        std::string comparison_name;
        std::string expected;
    };
    // In the offsets case, .dic lines are paired in order with no blank-line skipping. Position 1
    // gets "a" with an empty translation, and position 2 gets "b"/"c". For a position tie at 30,
    // the .not entry is written before the .ok entry. The .not file there has no blank line before
    // "30:d", and the entry is still read.
    const Case cases[] = {
        {"offsets take lines exactly as they come", 0, {".off", Crlf({"1", "2"}), ".dic", Crlf({"a", "", "b", "c", "d"})},
         "app.exe.a.txt", Crlf({"", "1:a", "", "", "2:b", "c"})},
        {"surplus dictionary lines are ignored", 0, {".off", Crlf({"5"}), ".dic", Crlf({"a", "b", "c"})}, "app.exe.a.txt",
         Crlf({"", "5:a", "b"})},
        {"position merge: ties write name.not first", 2,
         {".ok", Crlf({"", "10:a", "A", "", "30:c", "C"}), ".not", Crlf({"", "20:b", "B", "30:d", "D"})}, "app.exe.a.txt",
         Crlf({"", "10:a", "A", "", "20:b", "B", "", "30:d", "D", "", "30:c", "C"})},
        {"position merge of a dictionary file: name.not first", 2,
         {".ok", Crlf({"", "a", "A", "", "b", "B"}), ".not", Crlf({"", "c", "C"})}, "m.dic",
         Crlf({"", "c", "C", "", "a", "A", "", "b", "B"})},
        {"negative and missing positions are kept", 2,
         {".ok", Crlf({"", "-5:a", "A", "", "x:b", "B"}), ".not", Crlf({"", "3:c", "C"})}, "app.exe.a.txt",
         Crlf({"", "-5:a", "A", "", "x:b", "B", "", "3:c", "C"})},
        {"an empty side file", 2, {".ok", "", ".not", Crlf({"", "3:c", "C"})}, "app.exe.a.txt", Crlf({"", "3:c", "C"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case renames the comparison file, so the side files are written next to that name
        // and the merge reads them from there.
        state_.ComparisonFileName = Write(c.comparison_name, "old");
        WriteSides(c.comparison_name, c.sides);
        EXPECT_TRUE(MergeComparisonFile(state_, c.method).ok);
        EXPECT_EQ(Read(state_.ComparisonFileName), c.expected);
    }
}

// In each table row, every missing side adds its own pair of numbers and one shared number
// follows. For method 0, a missing first side adds 80019 and 80020, a missing second side adds
// 80021 and 80022, and 80023 comes last. Method 2 reports the same numbers as method 0, and method
// 1 uses its own set.
TEST_F(SplitMergeTest, MissingSideFilesAreNamedAndNothingIsWritten) {
    struct Case {
        std::int32_t method;
        bool first_there;
        bool second_there;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {0, true, false, {80021, 80022, 80023}},
        {0, false, true, {80019, 80020, 80023}},
        {0, false, false, {80019, 80020, 80021, 80022, 80023}},
        {1, false, false, {80028, 80029, 80030, 80031, 80032}},
        {1, true, false, {80030, 80031, 80032}},
        {2, false, true, {80019, 80020, 80023}},
    };
    // Indexed by method, then by side: 0 for the first side file and 1 for the second.
    const char* suffixes[3][2] = {{".off", ".dic"}, {".1", ".2"}, {".ok", ".not"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " first " << c.first_there << " second "
                                        << c.second_there);
        // The directory is rebuilt for each case, so a side file from an earlier case cannot count
        // as present.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write("app.exe.a.txt", "as it was");
        if (c.first_there) Write(std::string("app.exe.a.txt") + suffixes[c.method][0], "1\r\n");
        if (c.second_there) Write(std::string("app.exe.a.txt") + suffixes[c.method][1], "a\r\nb\r\n");
        const CommandResult result = MergeComparisonFile(state_, c.method);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(Numbers(result.message), c.numbers);
        const std::u16string text = LiteralText(result.message);
        for (int side = 0; side < 2; ++side) {
            const bool there = side == 0 ? c.first_there : c.second_there;
            const std::u16string name = Side(suffixes[c.method][side]).u16string();
            // The literal text must contain the path of each missing side file and must not
            // contain the path of a present one.
            EXPECT_EQ(text.find(name) != std::u16string::npos, !there);
        }
        EXPECT_EQ(Read(Comparison()), "as it was");
    }
}

// Each failing merge ends its numbers with a reason and names the culprit file in quotes. For
// example, two offsets need four .dic lines: with three, the second translation is short, and with
// two, the second source text is short. ".2" holds one translation for two items. The fit case's
// .ok ends on "2:b" with no translation line.
TEST_F(SplitMergeTest, FailedMergesKeepTheComparisonFile) {
    struct Case {
        const char* name;
        std::int32_t method;
        SideFiles sides;
        std::vector<int> numbers;
        const char* culprit;  // the side file the reason names
    };
    const Case cases[] = {
        {"name.dic runs out", 0, {".off", Crlf({"1", "2"}), ".dic", Crlf({"a", "b", "c"})},
         {80024, 80025, 80026, kMsgSideFileShortOfTranslations}, ".dic"},
        {"name.dic ends before a text", 0, {".off", Crlf({"1", "2"}), ".dic", Crlf({"a", "b"})},
         {80024, 80025, 80026, kMsgSideFileShortOfTexts}, ".dic"},
        {"name.2 runs out", 1, {".1", Crlf({"1:a", "2:b"}), ".2", Crlf({"A"})},
         {80033, 80034, 80035, kMsgSideFileShortOfTranslations}, ".2"},
        {"a side file ends with a lone position line", 2, {".ok", Crlf({"", "1:a", "A", "", "2:b"}), ".not", ""},
         {80024, 80025, 80026, kMsgSideFileCutEntry}, ".ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("app.exe.a.txt", "as it was");
        WriteSides("app.exe.a.txt", c.sides);
        const CommandResult result = MergeComparisonFile(state_, c.method);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(Numbers(result.message), c.numbers);
        // The closing quote makes the search match the whole side-file name and not only a prefix
        // of it.
        EXPECT_NE(EnglishText(result.message).find("app.exe.a.txt" + std::string(c.culprit) + "\""),
                  std::string::npos)
            << EnglishText(result.message);
        EXPECT_EQ(Read(Comparison()), "as it was");
    }
}

TEST_F(SplitMergeTest, NoSelectedMethod) {
    Write("app.exe.a.txt", "as it was");
    // Both -1 and 3 fall outside methods 0 to 2. For each, split and merge alike report only
    // kMsgNoMethodSelected.
    for (std::int32_t method : {-1, 3}) {
        for (const CommandResult& result :
             {SplitComparisonFile(state_, method, false), MergeComparisonFile(state_, method)}) {
            EXPECT_EQ(DeliveredMessages(u"ChineseSimplified").Render(result.message), u"不该发生的故事！");
            EXPECT_EQ(Numbers(result.message), std::vector<int>{kMsgNoMethodSelected});
        }
    }
    EXPECT_EQ(Read(Comparison()), "as it was");
    // Exactly one directory entry remains, the comparison file, so neither command wrote a side
    // file or a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// SplitItems is called directly on a path that does not exist; the failure ends with
// kMsgCannotOpen and names the path.
TEST_F(SplitMergeTest, UnreadableComparisonFileFailsTheSplit) {
    state_.ComparisonFileName = dir_ / "gone.a.txt";
    const CommandResult result = SplitItems(state_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(Numbers(result.message), (std::vector<int>{80015, 80016, 80017, kMsgCannotOpen}));
    EXPECT_NE(EnglishText(result.message).find("gone.a.txt"), std::string::npos);
}

}  // namespace
}  // namespace tralkin
