// The language files as delivered beside the program: every number the
// window and the commands look up is there, and every list has the items the
// commands go by position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/ini.h"
#include "text/numeric.h"
#include "text/strutil.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Turns a message or caption number into the UTF-16 key text the language files use, for example
// 80001 becomes u"80001".
std::u16string Number(int n) { return FromUtf8(std::to_string(n)); }

// The message numbers the commands and the window show.
std::vector<int> MessagesInUse() {
    std::vector<int> numbers;
    // The ranges are inclusive, so numbers in the gaps between them, such as 80008 or 80065 to
    // 80066, are not required.
    const std::pair<int, int> ranges[] = {
        {80001, 80007}, {80009, 80064}, {80067, 80074}, {80077, 80078}, {80080, 80087},
    };
    for (auto [first, last] : ranges) {
        for (int n = first; n <= last; ++n) numbers.push_back(n);
    }
    // The numbers come out in ascending order, so back() is the highest one in use, 80087.
    return numbers;
}

// Caption numbers of the main window (20118, the proposed test file, is left
// empty on purpose: the box then starts empty).
const int kCaptions[] = {
    20000, 20001, 20002, 20003, 20004, 20006, 20007, 20008, 20013, 20014, 20015, 20016, 20017, 20018, 20019,
    20020, 20021, 20022, 20023, 20024, 20025, 20026, 20027, 20028, 20029, 20030, 20034, 20035, 20036, 20039,
    20040, 20046, 20047, 20048, 20051, 20052, 20053, 20054, 20055, 20056, 20057, 20058, 20059, 20060, 20061,
    20062, 20063, 20064, 20065, 20066, 20067, 20068, 20069, 20070, 20071, 20072, 20073, 20074, 20075, 20076,
    20077, 20078, 20079, 20080, 20082, 20083, 20084, 20086, 20087, 20088, 20090, 20092, 20093, 20094, 20096,
    20098, 20099, 20100, 20102, 20104, 20105, 20106, 20108, 20109, 20110, 20112, 20113, 20116, 20117, 20119,
    20120, 20121,
};

// Items each list needs, the commands choosing by position.
struct ListCase {
    int number;
    // The number of list items expected after the leading selected index.
    int items;
    const char* why;
};
// Each list value is expected as "selected,item1,...,itemN". For example, "0,a,b" satisfies an
// entry with items equal to 2.
const ListCase kLists[] = {
    {40000, 2, "VB search: class check, unrestricted"},
    {40001, 4, "string kinds: VB, Unicode, ASCII, Delphi"},
    {40002, 3, "split: offsets, items, fit"},
    {40003, 3, "merge: offsets, items, fit"},
    {40004, 5, "clear: predefined, empty lines, identical, not x4, not x2"},
    {40005, 2, "format conversion: to escaped, to plain"},
    {40006, 2, "Delphi search: class check, unrestricted"},
    {40007, 3, "search text: general, INI, colon"},
    {40008, 6, "replace text: general, INI, colon, two dictionaries, hotkeys"},
    {40009, 4, "ASCII modes"},
    {40010, 6, "Unicode modes"},
};

TEST(DeliveredLanguages, HoldEveryNumberAndListInUse) {
    const char* bin = std::getenv("TRALKIN_BIN_DIR");
    // The test only runs when the delivered files are available, so it is skipped when the program
    // folder is not given.
    if (bin == nullptr) GTEST_SKIP() << "TRALKIN_BIN_DIR not set";
    // The trailing "/" makes the folder end in exactly one separator, the same form AppDir is kept
    // in.
    const std::filesystem::path app_dir(std::string(bin) + "/");
    const CodePage code_page = CodePage::Default1252();
    // Tralkin.ini [Normal] names the language folder (LangDir) and a comma-separated list of
    // languages. Each language file is LangDir + language + ".ini", and its keys are read from a
    // section named after the language.
    const std::u16string lang_dir = ReadIniString(app_dir / "Tralkin.ini", u"Normal", u"LangDir", u"", code_page);
    const std::vector<std::u16string> languages =
        Split(u",", ReadIniString(app_dir / "Tralkin.ini", u"Normal", u"Languages", u"", code_page), 0);
    ASSERT_FALSE(languages.empty());

    for (const std::u16string& language : languages) {
        SCOPED_TRACE(ToUtf8(language));
        const std::filesystem::path file = app_dir / ToUtf8(lang_dir + language + u".ini");
        ASSERT_TRUE(std::filesystem::exists(file));
        auto read = [&](int key) { return ReadIniString(file, language, Number(key), u"", code_page); };

        const std::vector<int> messages = MessagesInUse();
        // Key 80000 holds a count of messages. 80000 plus that count must reach the highest
        // message in use, so a count of 87 is the least that passes.
        EXPECT_GE(80000 + NumericInt32(read(80000)), messages.back());  // the count covers them
        for (int n : messages) {
            SCOPED_TRACE(n);
            EXPECT_FALSE(read(n).empty());
        }
        for (int n : kCaptions) {
            SCOPED_TRACE(n);
            EXPECT_FALSE(read(n).empty());
        }
        // The page captions are keys 30000 through 30013, one for each of the 14 pages.
        for (int page = 0; page < 14; ++page) {
            SCOPED_TRACE(page);
            EXPECT_FALSE(read(30000 + page).empty());
        }
        for (const ListCase& list : kLists) {
            SCOPED_TRACE(list.why);
            // The first piece is the selected index and the rest are the items. "1,x,y,z" gives
            // four pieces, so three items with item 1 selected, which must lie in [0, items).
            const std::vector<std::u16string> pieces = Split(u",", read(list.number), 0);
            ASSERT_FALSE(pieces.empty());
            EXPECT_EQ(static_cast<int>(pieces.size()) - 1, list.items);
            const int selected = NumericInt32(pieces[0]);
            EXPECT_GE(selected, 0);
            EXPECT_LT(selected, list.items);
            for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_FALSE(pieces[i].empty());
        }
        // Besides the numbered keys, every language must name a font and give a positive font
        // size.
        EXPECT_FALSE(ReadIniString(file, language, u"FontName", u"", code_page).empty());
        EXPECT_GT(NumericValue(ReadIniString(file, language, u"FontSize", u"", code_page)), 0.0);
    }
}

}  // namespace
}  // namespace tralkin
