/*
 * Checks how the interface language is chosen and how message texts are loaded and rendered.
 * LocaleName turns a locale string into a language name, and ResolveLanguageName picks from the
 * configured list using the stored index and that name. LoadMessageTable reads Lang/<name>.ini,
 * then hands the IniModule back with Tralkin.ini selected. Render joins number and literal pieces
 * into text.
 */
#include "config/messages.h"

#include <gtest/gtest.h>

#include "config/ini.h"
#include "config/settings.h"
#include "config_test_util.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Only zh with a CN, SG, TW or HK region gives Chinese, whatever follows the dot and with either
// separator for CN. A bare "zh", "C", an empty string and other languages give English.
TEST(Language, LocaleNameOfTheFiveVariants) {
    struct Case {
        const char* locale;
        const char16_t* expected;
    } const cases[] = {
        {"en_US.UTF-8", u"English"},           {"zh_CN.UTF-8", u"ChineseSimplified"},
        {"zh_SG", u"ChineseSimplified"},       {"zh_TW.Big5", u"ChineseTraditional"},
        {"zh_HK.UTF-8", u"ChineseTraditional"}, {"zh-CN", u"ChineseSimplified"},
        {"de_DE.UTF-8", u"English"},           {"C", u"English"},
        {"", u"English"},                      {"zh", u"English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LocaleName(c.locale), c.expected);
    }
}

// cur is read and written. A valid stored index wins over the locale. With -1, the locale is
// looked up by exact, case-sensitive comparison. A missing name or an index past the end gives
// entry 0. An empty list gives English and leaves cur at -1.
TEST(Language, ResolveWithFallbacks) {
    struct Case {
        const char* name;
        std::vector<std::u16string> languages;
        std::int16_t cur_in;
        const char16_t* locale;
        const char16_t* expected;
        std::int16_t cur_out;
    } const cases[] = {
        {"locale found", {u"English", u"ChineseSimplified"}, -1, u"ChineseSimplified", u"ChineseSimplified", 1},
        {"locale not listed", {u"English", u"ChineseSimplified"}, -1, u"ChineseTraditional", u"English", 0},
        {"locale compared exactly", {u"chinesesimplified", u"English"}, -1, u"ChineseSimplified",
         u"chinesesimplified", 0},
        {"stored index wins", {u"English", u"ChineseSimplified"}, 0, u"ChineseSimplified", u"English", 0},
        {"index past the end", {u"English", u"ChineseSimplified"}, 5, u"English", u"English", 0},
        {"index past the end, first is not English", {u"ChineseTraditional"}, 3, u"English", u"ChineseTraditional",
         0},
        {"empty list", {}, -1, u"ChineseSimplified", u"English", -1},
        {"empty list with an index", {}, 2, u"English", u"English", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int16_t cur = c.cur_in;
        EXPECT_EQ(ResolveLanguageName(c.languages, cur, c.locale), c.expected);
        EXPECT_EQ(cur, c.cur_out);
    }
}

class MessageTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.AppDir = dir_.AppDir();
        state_.settings.LangDir = u"Lang/";
        state_.CurLanguageName = u"English";
    }
    // After the language file is read, the IniModule must be back on Tralkin.ini, section Normal.
    void Load(MessageTable& table) {
        IniModule ini(state_.AppDir, CodePage::Default1252());
        LoadMessageTable(state_, ini, table);
        EXPECT_EQ(ini.CurrentFile(), dir_.Path() / "Tralkin.ini");
        EXPECT_EQ(ini.CurrentSection(), u"Normal");
    }
    test::TempDir dir_;
    SharedState state_;
};

// 80000 holds the count N, and only 80001 to 80000+N are read. With N=3, 80004 stays empty though
// present, 80000 is no message, and key 080001 is not taken for 80001.
TEST_F(MessageTableTest, CountDecidesWhichNumbersExist) {
    dir_.Write("Lang/English.ini",
               "[English]\r\n80000=3\r\n80001=one\r\n80002=two\r\n80003=three\r\n80004=four\r\n080001=zero\r\n");
    EXPECT_EQ(LanguageFilePath(state_), dir_.Path() / "Lang" / "English.ini");
    MessageTable table;
    Load(table);
    EXPECT_EQ(table.Text(80001), u"one");
    EXPECT_EQ(table.Text(80003), u"three");
    EXPECT_EQ(table.Text(80004), u"");
    EXPECT_EQ(table.Text(80000), u"");
}

// A count of zero, text, a missing count or a negative count leaves the table exactly as it was,
// so "old" survives.
TEST_F(MessageTableTest, CountOfZeroOrNoneKeepsThePreviousTable) {
    for (const char* count_line : {"80000=0\r\n", "80000=abc\r\n", "", "80000=-4\r\n"}) {
        SCOPED_TRACE(count_line);
        dir_.Write("Lang/English.ini", std::string("[English]\r\n") + count_line + "80001=new\r\n");
        MessageTable table;
        table.Set(80001, u"old");
        Load(table);
        EXPECT_EQ(table.Text(80001), u"old");
    }
}

// Any positive count empties the table first, so 80001 is gone because the file lacks it.
TEST_F(MessageTableTest, PositiveCountReplacesTheWholeTable) {
    dir_.Write("Lang/English.ini", "[English]\r\n80000=2147483647\r\n80002=two\r\n");
    MessageTable table;
    table.Set(80001, u"old");
    Load(table);  // a huge count costs nothing
    EXPECT_EQ(table.Text(80001), u"");
    EXPECT_EQ(table.Text(80002), u"two");
}

TEST_F(MessageTableTest, MissingLanguageFileLeavesTheTable) {
    MessageTable table;
    Load(table);
    EXPECT_TRUE(table.Empty());
}

// A number with no text renders as its digits, as 80050 shows, and an empty Message renders as
// nothing.
TEST(MessageRender, NumbersResolvedLiteralsKept) {
    MessageTable table;
    table.Set(80049, u"No program file.");
    Message message = Message::Number(80049);
    message.AddText(u"\n").Add(80050).AddText(u" (x.exe)");
    EXPECT_EQ(table.Render(message), u"No program file.\n80050 (x.exe)");
    EXPECT_EQ(table.Render(Message()), u"");
}

// The trailing comma adds no entry, and the space after a comma is trimmed.
TEST(PrepareLanguageTest, ReadsListAndStoredIndex) {
    test::TempDir dir;
    dir.Write("Tralkin.ini", "[Normal]\r\nLanguages=English, ChineseSimplified,\r\nCurLanguage=1\r\n");
    SharedState state;
    state.AppDir = dir.AppDir();
    IniModule ini(state.AppDir, CodePage::Default1252());
    PrepareLanguage(state, ini);
    const std::vector<std::u16string> expected = {u"English", u"ChineseSimplified"};
    EXPECT_EQ(state.Languages, expected);
    EXPECT_EQ(state.CurLanguage, 1);
    EXPECT_EQ(state.CurLanguageName, u"ChineseSimplified");
}

}  // namespace
}  // namespace tralkin
