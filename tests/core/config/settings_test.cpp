/*
 * Checks how start-up settings from the Normal section of Tralkin.ini land in SharedState.
 * SearchStr keys, decoded with the ModeMatching escape map, mark the byte and wide character
 * tables. Numbers and flags are parsed leniently, file names are joined to the program folder, and
 * the code page and page-transition map are read. The fixture writes a fresh file and state for
 * each read. The last test runs the full StartUp on the settings file shipped beside the built
 * program.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "config/ini.h"
#include "config/startup.h"
#include "config_test_util.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Reads the start-up settings from a settings file holding `normal_section`
// (the lines after "[Normal]").
class StartupSettings : public ::testing::Test {
protected:
    // state_ is replaced on each call, so marks and values from an earlier Load in the same test
    // do not carry over.
    void Load(const std::string& normal_section) {
        dir_.Write("Tralkin.ini", "[Normal]\r\n" + normal_section);
        state_ = SharedState();
        state_.AppDir = dir_.AppDir();
        IniModule ini(state_.AppDir, CodePage::Default1252());
        ini.SelectIniFile(u"Tralkin", u"Normal");
        ReadStartupSettings(state_, ini);
    }
    // Counts nonzero ByteClass entries; MarkedWide does the same for WideClass.
    int MarkedBytes() const {
        int n = 0;
        for (auto entry : state_.classes.ByteClass) n += entry != 0;
        return n;
    }
    int MarkedWide() const {
        int n = 0;
        for (auto entry : state_.classes.WideClass) n += entry != 0;
        return n;
    }

    test::TempDir dir_;
    SharedState state_;
};

// Keys are read from SearchStr1 upward, and the first absent key ends the loop. SearchStr3 is
// never reached, so only a, b and c are marked in both tables.
TEST_F(StartupSettings, SearchStrKeysStopAtTheFirstMissingOne) {
    Load("SearchStr1=abc\r\nSearchStr3=xyz\r\n");
    EXPECT_EQ(MarkedBytes(), 3);
    EXPECT_EQ(MarkedWide(), 3);
    // The u"abc" array ends in a zero unit, which is not one of the marked characters.
    for (char16_t c : u"abc") {
        if (c == 0) continue;
        EXPECT_TRUE(state_.classes.ByteAllowed(static_cast<std::uint8_t>(c)));
        EXPECT_TRUE(state_.classes.WideAllowed(c));
    }
    EXPECT_FALSE(state_.classes.ByteAllowed('x'));
    EXPECT_FALSE(state_.classes.WideAllowed(u'x'));
}

// An empty SearchStr1 ends the loop just as a missing one does, so SearchStr2 is ignored.
TEST_F(StartupSettings, EmptyFirstSearchStrMarksNothing) {
    Load("SearchStr1=\r\nSearchStr2=abc\r\n");
    EXPECT_EQ(MarkedBytes(), 0);
    EXPECT_EQ(MarkedWide(), 0);
}

// Each unit is taken as a signed 16-bit value plus 32768. 0x4E2D is positive and lands at 0x4E2D +
// 32768. 0x9A6C is negative (0x9A6C - 65536) and lands at 0x9A6C - 32768. Its low byte is marked
// in ByteClass too, and marks hold 0xFFFF.
TEST_F(StartupSettings, WideCodeUnitsMarkTheirSignedPositionAndLowByte) {
    Load("SearchStr1=\xE4\xB8\xAD\r\nSearchStr2=\xE9\xA9\xAC\r\n");  // U+4E2D, U+9A6C
    EXPECT_EQ(state_.classes.WideClass[0x4E2D + 32768], 0xFFFF);
    EXPECT_EQ(state_.classes.ByteClass[0x2D], 0xFFFF);
    EXPECT_EQ(state_.classes.WideClass[0x9A6C - 32768], 0xFFFF);
    EXPECT_EQ(state_.classes.ByteClass[0x6C], 0xFFFF);
    EXPECT_EQ(MarkedBytes(), 2);
    EXPECT_EQ(MarkedWide(), 2);
}

TEST_F(StartupSettings, SearchStrEscapesAreDecodedWithTheMap) {
    Load("SearchStr1=\\t\\\\\\n\r\nModeMatching=9:116,92:92\r\n");
    EXPECT_TRUE(state_.classes.ByteAllowed('\t'));
    EXPECT_TRUE(state_.classes.ByteAllowed('\\'));
    EXPECT_FALSE(state_.classes.ByteAllowed('t'));
    // \n is not in the map: the backslash and the letter stay as written.
    EXPECT_TRUE(state_.classes.ByteAllowed('n'));
    EXPECT_FALSE(state_.classes.ByteAllowed('\n'));
    EXPECT_EQ(MarkedBytes(), 3);
}

// Only a value that trims to exactly "0" turns a flag off. DelTxtBakAfterUpgrade shows an
// unrelated flag staying at its default of true.
TEST_F(StartupSettings, FlagsAreOffOnlyForExactlyZero) {
    struct Case {
        const char* line;
        bool expected;
    } const cases[] = {
        {"VBOnlySearchEven=0\r\n", false}, {"VBOnlySearchEven=no\r\n", true},   {"VBOnlySearchEven=00\r\n", true},
        {"VBOnlySearchEven=false\r\n", true}, {"", true},                     {"VBOnlySearchEven= 0 \r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Load(c.line);
        EXPECT_EQ(state_.settings.VBOnlySearchEven, c.expected);
        EXPECT_TRUE(state_.settings.DelTxtBakAfterUpgrade);
    }
    Load("DelTxtBakAfterUpgrade=0\r\n");
    EXPECT_FALSE(state_.settings.DelTxtBakAfterUpgrade);
}

// Every entry is first reset to its own index. k:v pairs then apply left to right, and the first
// malformed pair stops the rest silently. Text, an empty pair, a negative key or a key past 13 are
// malformed. An empty target reads as 0, and targets are stored unchecked.
TEST(PageTransitions, PairListWithSilentStop) {
    using Map = std::array<std::int32_t, kPageCount>;
    auto with = [](std::initializer_list<std::pair<int, int>> changes) {
        Map m{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        for (auto [k, v] : changes) m[static_cast<std::size_t>(k)] = v;
        return m;
    };
    struct Case {
        const char16_t* text;
        Map expected;
    } const cases[] = {
        {u"", with({})},
        {u"7:0,3:3", with({{7, 0}})},
        {u"5:2,x,6:1", with({{5, 2}})},
        {u"20:3", with({})},
        {u"1:2,-1:0,2:3", with({{1, 2}})},
        {u"1:99", with({{1, 99}})},  // targets are not checked here
        {u"1:2,,3:4", with({{1, 2}})},
        {u"2:,4:5", with({{2, 0}, {4, 5}})},
        {u"13:1,0:13,", with({{13, 1}, {0, 13}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        Map map;
        map.fill(-5);  // every entry is reset first
        LoadPageTransitions(map, c.text);
        EXPECT_EQ(map, c.expected);
    }
}

// With no file, path settings default to the program folder itself. The pre-filled ByteClass shows
// the tables are cleared even when no SearchStr is read.
TEST_F(StartupSettings, DefaultsWhenTheFileIsMissing) {
    state_ = SharedState();
    state_.AppDir = dir_.AppDir();
    state_.classes.ByteClass.fill(0xFFFF);
    IniModule ini(state_.AppDir, CodePage::Default1252());
    ini.SelectIniFile(u"Tralkin", u"Normal");
    ReadStartupSettings(state_, ini);
    const Settings& s = state_.settings;
    EXPECT_EQ(s.EditorStartMode, 1);
    EXPECT_EQ(s.VBStrMinLen, 2);
    EXPECT_EQ(s.VBStrMaxLen, 512);
    EXPECT_EQ(s.DelphiStrFFCounts, 4);
    EXPECT_EQ(s.UniCodeMinLen, 1);
    EXPECT_EQ(s.UniCodeMaxLen, 256);
    EXPECT_EQ(s.UniCodeGBK, dir_.AppDir());
    EXPECT_EQ(s.PDef, dir_.AppDir());
    EXPECT_TRUE(s.LangDir.empty());
    EXPECT_EQ(MarkedBytes(), 0);  // cleared
}

// A non-number gives 0 and an overflow clamps to INT_MAX. 2.5 gives 2 and 3.5 gives 4. Text values
// are trimmed. File names are appended to AppDir as text, with backslashes turned into slashes.
TEST_F(StartupSettings, ValuesAsWritten) {
    Load("VBStrMinLen=abc\r\nVBStrMaxLen=99999999999\r\nASCIIMinLen=2.5\r\nUniCodeMaxLen=3.5\r\n"
         "UniCodeGBK=gbk.tab\r\nUniCodeBIG5=/abs/big5.tab\r\nPDef=sub\\pre.txt\r\nLangDir=Lang/\r\n"
         "UserDefineEditor=  my editor  \r\nEditorStartMode=0\r\n");
    const Settings& s = state_.settings;
    EXPECT_EQ(s.VBStrMinLen, 0);
    EXPECT_EQ(s.VBStrMaxLen, 2147483647);
    EXPECT_EQ(s.ASCIIMinLen, 2);
    EXPECT_EQ(s.UniCodeMaxLen, 4);
    EXPECT_EQ(s.EditorStartMode, 0);
    EXPECT_EQ(s.UserDefineEditor, u"my editor");
    EXPECT_EQ(s.LangDir, u"Lang/");
    EXPECT_EQ(s.UniCodeGBK.native(), dir_.AppDir().native() + "gbk.tab");
    // An absolute value is appended all the same.
    EXPECT_EQ(s.UniCodeBIG5.native(), dir_.AppDir().native() + "/abs/big5.tab");
    EXPECT_EQ(s.PDef.native(), dir_.AppDir().native() + "sub/pre.txt");
}

// The name is kept as text. An unknown page does not fail the read; code_page takes the locale
// default.
TEST_F(StartupSettings, CodePageKey) {
    Load("CodePage=936\r\n");
    EXPECT_EQ(state_.settings.CodePage, u"936");
    EXPECT_EQ(state_.code_page.Name(), CodePage::Open("936")->Name());
    Load("CodePage=no-such-page\r\n");  // falls back to the locale's
    EXPECT_EQ(state_.code_page.Name(), CodePageOrLocaleDefault("").Name());
}

TEST(Version, TitleMajorAndTwoDigitMinor) { EXPECT_EQ(VersionText(), u"Tralkin 1.00"); }

// AppDir ends in exactly one slash, so AppPath joins by appending. An empty name yields the folder
// itself.
TEST(AppDirectory, FolderOfTheRunningProgramWithOneSeparator) {
    const std::string dir = AppDir().native();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_NE(dir.substr(0, dir.size() - 1).back(), '/');
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "test_config"));
    EXPECT_EQ(AppPath("/tool/", u"gbk.tab"), std::filesystem::path("/tool/gbk.tab"));
    EXPECT_EQ(AppPath("/tool/", u""), std::filesystem::path("/tool/"));
}

// The settings file as delivered beside the program.
TEST(DeliveredSettings, MarksPrintableAsciiAndLineControls) {
    // Skipped unless TRALKIN_BIN_DIR names the build output. The full StartUp is run, so the
    // escape map, language list and paths come from the shipped file.
    const char* bin = std::getenv("TRALKIN_BIN_DIR");
    if (bin == nullptr) GTEST_SKIP() << "TRALKIN_BIN_DIR not set";
    SharedState state;
    state.AppDir = std::filesystem::path(std::string(bin) + "/");
    ASSERT_TRUE(std::filesystem::exists(state.AppDir / "Tralkin.ini"));
    IniModule ini(state.AppDir, CodePage::Default1252());
    MessageTable messages;
    ASSERT_TRUE(StartUp(state, ini, messages).ok());
    // Only 0x20 to 0x7E plus tab, CR and LF are allowed, in both tables. 0x7F and every byte from
    // 0x80 up are not.
    for (int b = 0; b < 256; ++b) {
        const bool expected = (b >= 0x20 && b <= 0x7E) || b == '\t' || b == '\r' || b == '\n';
        SCOPED_TRACE(b);
        EXPECT_EQ(state.classes.ByteAllowed(static_cast<std::uint8_t>(b)), expected);
        EXPECT_EQ(state.classes.WideAllowed(static_cast<char16_t>(b)), expected);
    }
    // Tab, CR, LF and the backslash are escaped in comparison files.
    EXPECT_EQ(state.escape_map.Escape(u"a\tb\r\n\\"), u"a\\tb\\r\\n\\\\");
    const std::vector<std::u16string> languages = {u"English", u"ChineseSimplified", u"ChineseTraditional"};
    EXPECT_EQ(state.Languages, languages);
    EXPECT_EQ(state.settings.LangDir, u"Lang/");
    EXPECT_EQ(state.settings.UniCodeGBK, state.AppDir / "UniCodeGBK.tab");
    EXPECT_EQ(state.settings.PDef, state.AppDir / "PreDefine.txt");
    EXPECT_TRUE(state.settings.VBOnlySearchEven);
    EXPECT_EQ(state.VersionText, u"Tralkin 1.00");
    EXPECT_EQ(ini.CurrentSection(), u"Normal");
}

}  // namespace
}  // namespace tralkin
