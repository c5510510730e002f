/*
 * Exercises the text-resource commands, from the line classifiers up to whole search and replace
 * runs on real files in a temporary folder for each test. The pure helpers (line classes, hotkey
 * moving, longest-match substitution) are checked against tables of cases. The fixture tests write
 * a text file and a dictionary with WriteBytes, then run SearchText, ReplaceText or one format's
 * Extract/Apply function on the shared state, and compare the bytes read back. Failure paths
 * inject faults through SetRewriteFaultHookForTesting, which TearDown resets, and then check that
 * the text file, dictionary and backup are left byte for byte as before.
 */
#include "textres/text_resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/file_rewrite.h"
#include "core/message_test_util.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so CR LF pairs and BOM bytes reach the comparison unchanged; a file that
// cannot be opened yields an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    // Binary mode with truncation makes the file hold exactly these bytes, with no newline
    // translation and no tail left from an earlier, longer content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines joined with CR LF after each one, as the tool writes them.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    // Every line, the last included, gets its own CR LF, so {"a", "b"} gives "a\r\nb\r\n" and an
    // empty vector gives an empty string.
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Converts to UTF-8 only so SCOPED_TRACE and failure output can show the UTF-16 line.
std::string S(std::u16string_view text) { return ToUtf8(text); }

class TextResources : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so concurrent runs and separate
        // tests do not share files; a leftover folder from an earlier run is wiped first.
        dir_ = fs::temp_directory_path() /
               ("tralkin_textres_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Every fixture test starts with lang.ini and its dictionary lang.ini.dic side by side;
        // tests that need other names overwrite these paths.
        state_.ProgramFileName = dir_ / "lang.ini";
        state_.ComparisonFileName = dir_ / "lang.ini.dic";
    }
    void TearDown() override {
        // The hook is cleared here as well, so a test that stops between setting and clearing it
        // cannot make the next test's rewrites fail.
        SetRewriteFaultHookForTesting(nullptr);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    SharedState state_;
    // Passed to the replace commands, which load the dictionary into it; tests fill it beforehand
    // to show that it is emptied.
    HashTable table_;
};

// --- line classes -----------------------------------------------------------

TEST(ClassifyIniLine, Classes) {
    // section_after is the section string after the call: only a header line replaces it, and a
    // header is recognised only with "[" first and "]" last.
    struct Case {
        const char16_t* line;
        int expected;
        const char16_t* section_after;  // section starts as "[Old]"
    } cases[] = {
        {u"", kLineEmpty, u"[Old]"},
        {u";File=x", kLineComment, u"[Old]"},
        {u"[Menu]", kLineSection, u"[Menu]"},
        {u"[]", kLineSection, u"[]"},
        {u"[Menu", kLineOther, u"[Old]"},     // no closing bracket: not a header
        {u" [Menu]", kLineOther, u"[Old]"},   // nothing is trimmed
        {u" ;c=1", kLineKey, u"[Old]"},       // a blank first: not a comment
        {u"[a=b]", kLineSection, u"[a=b]"},   // a header wins over "="
        {u"File=&File", kLineKey, u"[Old]"},
        {u"=", kLineKey, u"[Old]"},
        {u"just text", kLineOther, u"[Old]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.line));
        // Reset for each case, because ClassifyIniLine changes the section only on a header line
        // and would otherwise carry one case's header into the next.
        std::u16string section = u"[Old]";
        EXPECT_EQ(ClassifyIniLine(c.line, section), c.expected);
        EXPECT_EQ(section, c.section_after);
    }
}

TEST(ClassifyColonLine, Classes) {
    EXPECT_EQ(ClassifyColonLine(u""), kLineEmpty);
    // A line holds a colon as soon as it has one anywhere, even a lone ":" with an empty key and
    // content.
    EXPECT_EQ(ClassifyColonLine(u"IDS_TIME:Time: 10:30"), kLineHoldsColon);
    EXPECT_EQ(ClassifyColonLine(u":"), kLineHoldsColon);
    EXPECT_EQ(ClassifyColonLine(u"no colon here"), kLineNoColon);
    // A single blank is neither empty nor a colon line, so nothing is trimmed before classifying.
    EXPECT_EQ(ClassifyColonLine(u" "), kLineNoColon);
}

// --- hotkeys ----------------------------------------------------------------

TEST(MoveHotkey, Conversions) {
    // The hotkey character is uppercased and moved into "(&X)", placed before the earlier of a
    // written "\t" or "...", otherwise at the line's end; lines with no usable hotkey come back
    // unchanged.
    struct Case {
        const char16_t* line;
        const char16_t* expected;
    } cases[] = {
        {u"&File", u"File(&F)"},
        {u"E&xit", u"Exit(&X)"},
        {u"&Open...", u"Open(&O)..."},
        {u"Save &As...\\tCtrl+S", u"Save As(&A)...\\tCtrl+S"},
        {u"&Print\\tCtrl+P", u"Print(&P)\\tCtrl+P"},     // "\t" alone decides
        {u"&Find\\t...", u"Find(&F)\\t..."},             // the earlier of the two wins
        {u"&Tab\there", u"Tab\there(&T)"},               // a real tab is not the written "\t"
        {u"&a&b", u"ab(&A)"},                            // every "&" goes
        {u"&1", u"1(&1)"},
        {u"文件&f", u"文件f(&F)"},
        {u"No hotkey", u"No hotkey"},
        {u"", u""},
        {u"End&", u"End&"},                              // nothing after the "&"
        {u"Tom && &Jerry", u"Tom && &Jerry"},            // first "&" followed by another
        {u"文件(&F)", u"文件(&F)"},                      // already converted
        {u"Open(&O)...", u"Open(&O)..."},
        {u"(&", u"(&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.line));
        EXPECT_EQ(MoveHotkey(c.line), c.expected);
    }
}

TEST(MoveHotkey, KeepsSurrogatePairWhole) {
    // U+20000 takes two UTF-16 units; both have to move into the parentheses together, or a lone
    // surrogate would be left in the text.
    const std::u16string line = u"&\U00020000x";
    EXPECT_EQ(MoveHotkey(line), u"\U00020000x(&\U00020000)");
}

// --- longest match ----------------------------------------------------------

TEST(SubstituteLongestMatch, LongestKeyWinsLeftToRight) {
    // Keys of one, two and three units let short lines show the rule: at each position the longest
    // key up to the limit that has non-empty content is replaced, otherwise one unit is copied,
    // e.g. "aab": "aab" and "aa" miss, "a" gives Y, then "ab" gives X, so "YX".
    HashTable table;
    table.新增(u"ab", u"X");
    table.新增(u"a", u"Y");
    table.新增(u"bcd", u"Z");
    table.新增(u"e", u"");  // an empty content is no match
    struct Case {
        const char16_t* line;
        const char16_t* expected;
    } cases[] = {
        {u"aab", u"YX"},
        {u"b", u"b"},
        {u"", u""},
        {u"abcd", u"Xcd"},  // no backtracking: ab is taken before bcd is seen
        {u"xbcdx", u"xZx"},
        {u"e", u"e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.line));
        // The last argument is the longest key length to try, here 3, the length of "bcd".
        EXPECT_EQ(SubstituteLongestMatch(c.line, table, 3), c.expected);
    }
    // Keys longer than the given longest length are never tried.
    EXPECT_EQ(SubstituteLongestMatch(u"xbcdx", table, 2), u"xbcdx");
    // With a limit of 0 no key length is tried at all, so even "ab" stays as it is.
    EXPECT_EQ(SubstituteLongestMatch(u"ab", table, 0), u"ab");
}

// --- dictionary loading -----------------------------------------------------

TEST_F(TextResources, LoadTextDictionaryPairsNonEmptyLines) {
    WriteBytes(state_.ComparisonFileName,
               CrLf({"", "Open", "Oeffnen", "", "", "LongerKey", "x", "Open", "Auf", "", "Dangling"}));
    table_.新增(u"stale", u"old");
    // longest starts above the right answer to show it is recomputed, not only raised; the 9
    // expected is the length of LongerKey.
    std::size_t longest = 99, pairs = 0;
    ASSERT_TRUE(LoadTextDictionary(state_.ComparisonFileName, state_.code_page, table_, longest, &pairs).ok());
    EXPECT_EQ(table_.内容(u"Open"), u"Auf");  // the later pair wins
    EXPECT_EQ(table_.内容(u"LongerKey"), u"x");
    EXPECT_EQ(table_.内容(u"Dangling"), u"");
    EXPECT_EQ(table_.内容(u"stale"), u"");  // cleared first
    EXPECT_EQ(longest, 9u);                 // the dangling key does not count
    EXPECT_EQ(pairs, 3u);
}

TEST_F(TextResources, LoadTextDictionaryMissingFileFailsEmpty) {
    table_.新增(u"stale", u"old");
    std::size_t longest = 5;
    // Even on failure the table and longest are emptied, so no stale entry remains after a missing
    // dictionary.
    Status s = LoadTextDictionary(dir_ / "absent.dic", state_.code_page, table_, longest);
    EXPECT_FALSE(s.ok());
    EXPECT_THAT(EnglishText(s), ::testing::HasSubstr("absent.dic"));
    EXPECT_EQ(longest, 0u);
    EXPECT_EQ(table_.内容(u"stale"), u"");
}

// --- searches ---------------------------------------------------------------

TEST_F(TextResources, SearchWritesTextDictionary) {
    // Each dictionary entry is written as an empty line, the key and the content. General text
    // uses each non-empty line as both key and content, repeats included. INI prefixes the key
    // with the current section and splits at the first "=". Colon text splits at the first colon
    // and skips lines without one.
    struct Case {
        const char* name;
        std::int32_t format;
        std::vector<std::string> text;
        std::vector<std::string> dictionary;
        int message;
        std::int64_t entries;
    } cases[] = {
        {"general", kTextFormatGeneral, {"Open", "", "Save", "Open"},
         {"", "Open", "Open", "", "Save", "Save", "", "Open", "Open"}, kMessageGeneralTextSearched, 3},
        {"ini",
         kTextFormatIni,
         {"Top=first", "[Menu]", "File=&File", ";File=x", "Exit=E&xit", "note", "[Dlg]", "Ok=a=b"},
         {"", "Top", "first", "", "[Menu]File", "&File", "", "[Menu]Exit", "E&xit", "", "[Dlg]Ok", "a=b"},
         kMessageTextSearched,
         4},
        // Entries with an empty key or content cannot be kept in a dictionary
        // whose empty lines are skipped; they are left out.
        {"ini empty parts", kTextFormatIni, {"=orphan", "Empty=", "[S]", "=v", "K=v"},
         {"", "[S]", "v", "", "[S]K", "v"}, kMessageTextSearched, 2},
        {"colon", kTextFormatColon, {"IDS_TIME:Time: 10:30", "plain", "", ":nokey", "nocontent:", "A:b"},
         {"", "IDS_TIME", "Time: 10:30", "", "A", "b"}, kMessageTextSearched, 2},
        {"empty file", kTextFormatGeneral, {}, {}, kMessageGeneralTextSearched, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(state_.ProgramFileName, CrLf(c.text));
        // An old dictionary is put in place each round to show that it is replaced wholly, not
        // appended to.
        WriteBytes(state_.ComparisonFileName, "old dictionary\r\n");
        state_.TextResourceFormat = c.format;
        CommandResult r = SearchText(state_);
        ASSERT_TRUE(r.ok) << S(MessageTable().Render(r.message));
        // General text reports a different message number from the INI and colon formats.
        EXPECT_EQ(r.message.FirstNumber(), c.message);
        EXPECT_EQ(r.entries_written, c.entries);
        EXPECT_EQ(ReadBytes(state_.ComparisonFileName), CrLf(c.dictionary));
        EXPECT_EQ(ReadBytes(state_.ProgramFileName), CrLf(c.text));  // the text file is only read
    }
}

TEST_F(TextResources, SearchOfConversionFormatsDoesNothing) {
    WriteBytes(state_.ProgramFileName, CrLf({"Open"}));
    // The conversion formats and the unlisted value 9 return success with an empty message and
    // write no dictionary.
    for (std::int32_t format : {kTextFormatDictionary1, kTextFormatDictionary2, kTextFormatHotkeys, 9}) {
        SCOPED_TRACE(format);
        state_.TextResourceFormat = format;
        CommandResult r = SearchText(state_);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.message.Empty());
        EXPECT_FALSE(fs::exists(state_.ComparisonFileName));
    }
}

TEST_F(TextResources, SearchOfUnreadableTextFileFails) {
    state_.ProgramFileName = dir_ / "absent.ini";
    // Calls the INI search directly; the failure must name the missing file and leave no
    // dictionary behind.
    CommandResult r = ExtractIniText(state_);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(S(MessageTable().Render(r.message)), ::testing::HasSubstr("absent.ini"));
    EXPECT_FALSE(fs::exists(state_.ComparisonFileName));
}

TEST_F(TextResources, FilesThatAreNoRegularFilesFailAtOnce) {
    // A named pipe waited for a writer forever.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const std::string text = CrLf({"Open"});
    const struct {
        const char* name;
        bool replace;
        fs::path text_file, dictionary;
    } cases[] = {
        {"search, the text file", false, dir_ / "pipe", dir_ / "lang.ini.dic"},
        {"replace, the text file", true, dir_ / "pipe", dir_ / "lang.ini.dic"},
        {"replace, the dictionary", true, dir_ / "lang.ini", dir_ / "pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dictionary is removed each round so its existence afterwards shows whether anything
        // wrote it: it may exist only where the test itself made it for a replace.
        fs::remove(dir_ / "lang.ini.dic");
        WriteBytes(dir_ / "lang.ini", text);
        if (c.replace) WriteBytes(dir_ / "lang.ini.dic", CrLf({"Open", "Auf"}));
        state_.TextResourceFormat = kTextFormatGeneral;
        state_.ProgramFileName = c.text_file;
        state_.ComparisonFileName = c.dictionary;
        const CommandResult r = c.replace ? ReplaceText(state_, table_) : SearchText(state_);
        EXPECT_FALSE(r.ok);
        // The message quotes the pipe's full path, so the refusal comes from checking the file's
        // type before anything is opened for reading.
        EXPECT_THAT(EnglishText(r.message), ::testing::HasSubstr((dir_ / "pipe").string() + "\" is not a regular file"));
        EXPECT_EQ(ReadBytes(dir_ / "lang.ini"), text);
        // No backup is made either, so the check comes before the rewrite starts.
        EXPECT_FALSE(fs::exists(BackupNameFor(dir_ / "lang.ini")));
        EXPECT_EQ(fs::exists(dir_ / "lang.ini.dic"), c.replace) << "no dictionary written";
    }
}

TEST_F(TextResources, SearchRefusesToWriteTheDictionaryOverTheTextFile) {
    const std::string text = CrLf({"[Menu]", "File=&File"});
    WriteBytes(state_.ProgramFileName, text);
    // A hard link gives the same file a second name, which a comparison of names alone would miss.
    fs::create_hard_link(state_.ProgramFileName, dir_ / "link.ini");
    struct Case {
        const char* name;
        fs::path dictionary;
    } cases[] = {
        {"the same name", state_.ProgramFileName},
        {"the same file under another name", dir_ / "link.ini"},
        {"the same file through another path", dir_ / "." / "lang.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state_.ComparisonFileName = c.dictionary;
        for (std::int32_t format : {kTextFormatGeneral, kTextFormatIni, kTextFormatColon}) {
            SCOPED_TRACE(format);
            state_.TextResourceFormat = format;
            CommandResult r = SearchText(state_);
            EXPECT_FALSE(r.ok);
            // The refusal names the dictionary as it was given, so its file name appears in the
            // rendered message.
            EXPECT_THAT(S(MessageTable().Render(r.message)), ::testing::HasSubstr(c.dictionary.filename().string()));
            EXPECT_EQ(ReadBytes(state_.ProgramFileName), text);
        }
    }
}

TEST_F(TextResources, SearchRefusesAFileWithZeroBytes) {
    // A program file searched as text wrote a dump of its bytes over the
    // translated dictionary.
    WriteBytes(state_.ProgramFileName, std::string("MZ\x90\0\x03\0File\r\n", 12));
    WriteBytes(state_.ComparisonFileName, "translated");
    for (std::int32_t format : {kTextFormatGeneral, kTextFormatIni, kTextFormatColon}) {
        SCOPED_TRACE(format);
        state_.TextResourceFormat = format;
        CommandResult r = SearchText(state_);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.FirstNumber(), kMessageNotATextFile);
        EXPECT_EQ(ReadBytes(state_.ComparisonFileName), "translated");
        // No backup exists afterwards, so the text file is rejected before the dictionary rewrite
        // begins.
        EXPECT_FALSE(fs::exists(BackupNameFor(state_.ComparisonFileName)));
    }
}

TEST_F(TextResources, SearchKeepsAnExistingDictionaryAsItsBackup) {
    WriteBytes(state_.ProgramFileName, CrLf({"Open"}));
    WriteBytes(state_.ComparisonFileName, CrLf({"", "Open", "Öffnen"}));
    CommandResult r = ExtractGeneralText(state_);
    ASSERT_TRUE(r.ok);
    // The general search writes each line as its own content, so the translated content is gone
    // from the dictionary but kept in the backup that r.backup_file names.
    EXPECT_EQ(ReadBytes(state_.ComparisonFileName), CrLf({"", "Open", "Open"}));
    EXPECT_EQ(ReadBytes(BackupNameFor(state_.ComparisonFileName)), CrLf({"", "Open", "Öffnen"}));
    EXPECT_EQ(r.backup_file, BackupNameFor(state_.ComparisonFileName));
}

TEST_F(TextResources, FailedDictionaryWriteKeepsOldDictionary) {
    WriteBytes(state_.ProgramFileName, CrLf({"Open"}));
    WriteBytes(state_.ComparisonFileName, "old dictionary");
    // The hook answers false only for rename-into-place, making just that step fail; the old
    // dictionary has to survive it unchanged.
    SetRewriteFaultHookForTesting([](std::string_view step) { return step != "rename-into-place"; });
    CommandResult r = ExtractGeneralText(state_);
    SetRewriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(S(MessageTable().Render(r.message)), ::testing::HasSubstr("lang.ini.dic"));
    EXPECT_EQ(ReadBytes(state_.ComparisonFileName), "old dictionary");
}

// --- replacements -----------------------------------------------------------

TEST_F(TextResources, ReplaceRewritesTextFileAndKeepsBackup) {
    // Replacing looks up each text line, or the INI section-prefixed key, or the colon key, and
    // swaps in the dictionary content. In the INI case the bare key "File" matches only before any
    // section, so "[Dlg]" File stays. Hotkeys need no dictionary.
    struct Case {
        const char* name;
        std::int32_t format;
        std::vector<std::string> text;
        std::vector<std::string> dictionary;
        std::vector<std::string> expected;
        int message;
    } cases[] = {
        {"general", kTextFormatGeneral, {"Open", "", "Save", "Quit"},
         // Empty lines never count: "Save" pairs with "Gone", "x" is left over.
         {"Open", "Oeffnen", "Save", "", "Gone", "x"},
         {"Oeffnen", "", "Gone", "Quit"}, kMessageGeneralTextReplaced},
        {"ini",
         kTextFormatIni,
         {"Top=first", "[Menu]", "File=&File", ";File=x", "Exit=E&xit", "Ok=a=b", "[Dlg]", "File=&File"},
         {"Top", "erste", "[Menu]File", "&Datei", "[Menu]Ok", "c=d", "File", "never"},
         {"Top=erste", "[Menu]", "File=&Datei", ";File=x", "Exit=E&xit", "Ok=c=d", "[Dlg]", "File=&File"},
         kMessageTextReplaced},
        {"colon", kTextFormatColon, {"IDS_TIME:Time: 10:30", "plain", "B:keep", "A:"},
         {"IDS_TIME", "Zeit: 10:30", "A", "filled"},
         {"IDS_TIME:Zeit: 10:30", "plain", "B:keep", "A:filled"}, kMessageTextReplaced},
        {"hotkeys", kTextFormatHotkeys, {"&File", "", "Save &As...\\tCtrl+S", "plain"}, {},
         {"File(&F)", "", "Save As(&A)...\\tCtrl+S", "plain"}, kMessageTextReplaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The backup from the previous case is removed so each case checks only its own backup.
        fs::remove(BackupNameFor(state_.ProgramFileName));
        WriteBytes(state_.ProgramFileName, CrLf(c.text));
        WriteBytes(state_.ComparisonFileName, CrLf(c.dictionary));
        state_.TextResourceFormat = c.format;
        state_.BackupFileName.clear();
        // A leftover entry is added before each run; that it is gone afterwards shows the table is
        // cleared on loading or once the replace ends.
        table_.新增(u"leftover", u"x");
        CommandResult r = ReplaceText(state_, table_);
        ASSERT_TRUE(r.ok) << S(MessageTable().Render(r.message));
        EXPECT_EQ(r.message.FirstNumber(), c.message);
        EXPECT_EQ(ReadBytes(state_.ProgramFileName), CrLf(c.expected));
        EXPECT_EQ(ReadBytes(BackupNameFor(state_.ProgramFileName)), CrLf(c.text));
        EXPECT_EQ(r.backup_file, BackupNameFor(state_.ProgramFileName));
        EXPECT_EQ(table_.内容(u"leftover"), u"");  // the table is empty afterwards
        EXPECT_EQ(table_.内容(u"Open"), u"");
    }
}

TEST_F(TextResources, ReplaceAcceptsAnyLineEndAndEndsEveryLineWithCrLf) {
    // LF, a lone CR and a missing final line end all count as line breaks.
    WriteBytes(state_.ProgramFileName, "Open\nSave\rQuit");
    WriteBytes(state_.ComparisonFileName, "Save\nSichern\n");
    CommandResult r = ApplyGeneralText(state_, table_);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ReadBytes(state_.ProgramFileName), CrLf({"Open", "Sichern", "Quit"}));
    // Only "Save" had an entry, so one line is counted as translated.
    EXPECT_EQ(r.entries_translated, 1);
}

TEST_F(TextResources, SecondRunReplacesBackup) {
    WriteBytes(state_.ProgramFileName, CrLf({"&File"}));
    state_.TextResourceFormat = kTextFormatHotkeys;
    ASSERT_TRUE(ReplaceText(state_, table_).ok);
    WriteBytes(state_.ProgramFileName, CrLf({"&Edit"}));
    // The second run's backup holds the file as it was just before that run, not the first run's
    // original.
    ASSERT_TRUE(ReplaceText(state_, table_).ok);
    EXPECT_EQ(ReadBytes(state_.ProgramFileName), CrLf({"Edit(&E)"}));
    EXPECT_EQ(ReadBytes(BackupNameFor(state_.ProgramFileName)), CrLf({"&Edit"}));
}

TEST_F(TextResources, MissingDictionaryStopsBeforeBackup) {
    const std::string text = CrLf({"Open"});
    const fs::path backup = BackupNameFor(state_.ProgramFileName);
    WriteBytes(state_.ProgramFileName, text);
    // An earlier backup is planted to show the dictionary is loaded before any backup is touched,
    // for the conversion formats as well.
    WriteBytes(backup, "earlier backup");
    for (std::int32_t format : {kTextFormatGeneral, kTextFormatIni, kTextFormatColon, kTextFormatDictionary1,
                                kTextFormatDictionary2}) {
        SCOPED_TRACE(format);
        state_.TextResourceFormat = format;
        state_.ComparisonFileName = dir_ / "missing.dic";
        CommandResult r = ReplaceText(state_, table_);
        EXPECT_FALSE(r.ok);
        EXPECT_THAT(S(MessageTable().Render(r.message)), ::testing::HasSubstr("missing.dic"));
        EXPECT_EQ(ReadBytes(state_.ProgramFileName), text);
        EXPECT_EQ(ReadBytes(backup), "earlier backup");
        EXPECT_TRUE(r.backup_file.empty());
    }
}

TEST_F(TextResources, MissingTextFileFailsWithoutWriting) {
    state_.ProgramFileName = dir_ / "absent.ini";
    WriteBytes(state_.ComparisonFileName, CrLf({"a", "b"}));
    CommandResult r = ApplyGeneralText(state_, table_);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(fs::exists(state_.ProgramFileName));
    EXPECT_FALSE(fs::exists(BackupNameFor(state_.ProgramFileName)));
    // The table holds no entry from the dictionary, so no partial load stays behind.
    EXPECT_EQ(table_.内容(u"a"), u"");
}

TEST_F(TextResources, FailedWriteLeavesFileAndBackupAsBefore) {
    const std::string text = CrLf({"Open", "Save"});
    const fs::path backup = BackupNameFor(state_.ProgramFileName);
    WriteBytes(state_.ComparisonFileName, CrLf({"Open", "Oeffnen"}));
    // Each rewrite step fails in turn; every time the text file and the earlier backup must keep
    // their bytes, and the folder must hold only the text file, dictionary and backup, so no
    // temporary file is left over.
    for (const char* step : {"write", "fsync", "remove-backup", "rename-to-backup", "rename-into-place"}) {
        SCOPED_TRACE(step);
        WriteBytes(state_.ProgramFileName, text);
        WriteBytes(backup, "earlier backup");
        state_.BackupFileName.clear();
        SetRewriteFaultHookForTesting([step](std::string_view s) { return s != step; });
        CommandResult r = ApplyGeneralText(state_, table_);
        SetRewriteFaultHookForTesting(nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.Empty());
        EXPECT_EQ(ReadBytes(state_.ProgramFileName), text);
        EXPECT_EQ(ReadBytes(backup), "earlier backup");
        EXPECT_TRUE(r.backup_file.empty());
        EXPECT_EQ(table_.内容(u"Open"), u"");
        // Nothing but the three files is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
    }
}

TEST_F(TextResources, Utf8WithBomSurvivesSearchAndReplace) {
    const std::string bom = "\xEF\xBB\xBF";
    // A BOM, a section and key in Chinese, and the two-unit U+20000 as content go through both
    // directions.
    WriteBytes(state_.ProgramFileName, bom + CrLf({"[菜单]", "文件=&文件", "名=𠀀"}));
    ASSERT_TRUE(ExtractIniText(state_).ok);
    // The written dictionary starts with the same BOM the text file had.
    EXPECT_EQ(ReadBytes(state_.ComparisonFileName), bom + CrLf({"", "[菜单]文件", "&文件", "", "[菜单]名", "𠀀"}));

    WriteBytes(state_.ComparisonFileName, bom + CrLf({"[菜单]文件", "&檔案", "[菜单]名", "𠀁"}));
    ASSERT_TRUE(ApplyIniText(state_, table_).ok);
    // The BOM survives the replace, and the section-prefixed key matches across the multibyte
    // text.
    EXPECT_EQ(ReadBytes(state_.ProgramFileName), bom + CrLf({"[菜单]", "文件=&檔案", "名=𠀁"}));
}

TEST_F(TextResources, ConversionDictionaryUsesLongestMatch) {
    state_.ComparisonFileName = dir_ / "S2T.txt";
    WriteBytes(state_.ComparisonFileName, "\xEF\xBB\xBF" + CrLf({"", "发", "發", "", "头发", "頭髮", "", "头", "頭"}));
    // "x=头发" shows longest match: "头发" is replaced as a whole, giving "頭髮", whereas "头" then "发"
    // would give "頭發"; "x=" has no key and is copied.
    WriteBytes(state_.ProgramFileName, CrLf({"x=头发", "发", ""}));
    state_.TextResourceFormat = kTextFormatDictionary1;
    // The conversion dictionary is read with the state's code page, set here to UTF-8.
    state_.code_page = *CodePage::Open("UTF-8");
    CommandResult r = ReplaceText(state_, table_);
    ASSERT_TRUE(r.ok) << S(MessageTable().Render(r.message));
    EXPECT_EQ(r.message.FirstNumber(), kMessageTextReplaced);
    EXPECT_EQ(ReadBytes(state_.ProgramFileName), CrLf({"x=頭髮", "發", ""}));
}

TEST(ConversionDictionaryPath, FollowsAppDirAndMessageText) {
    MessageTable messages;
    messages.Set(kMessageDictionary1Name, u"Data\\S2T.txt");
    messages.Set(kMessageDictionary2Name, u"Data/T2S.txt");
    const fs::path app = fs::path("/opt/tralkin/");
#ifdef _WIN32
    // The message's backslash is kept as written on Windows, where it is already a separator.
    EXPECT_EQ(ConversionDictionaryPath(app, messages, kTextFormatDictionary1), fs::path("/opt/tralkin/Data\\S2T.txt"));
#else
    // Elsewhere the backslash is turned into "/", so Data\S2T.txt resolves under the program
    // folder.
    EXPECT_EQ(ConversionDictionaryPath(app, messages, kTextFormatDictionary1), fs::path("/opt/tralkin/Data/S2T.txt"));
#endif
    EXPECT_EQ(ConversionDictionaryPath(app, messages, kTextFormatDictionary2), fs::path("/opt/tralkin/Data/T2S.txt"));
}

// The dictionaries generated from OpenCC's data at build time, when they were.
TEST_F(TextResources, GeneratedConversionDictionariesConvert) {
    const char* bin = std::getenv("TRALKIN_BIN_DIR");
    // Skipped, not failed, when the build folder is not named, since the dictionaries exist only
    // after a build.
    if (!bin) GTEST_SKIP() << "TRALKIN_BIN_DIR not set";
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"Data/S2T.txt", "简体中文的头发", "簡體中文的頭髮"},
        {"Data/T2S.txt", "簡體中文的頭髮", "简体中文的头发"},
    };
    state_.code_page = *CodePage::Open("UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        state_.ComparisonFileName = fs::path(bin) / c.file;
        if (!fs::exists(state_.ComparisonFileName)) GTEST_SKIP() << "no conversion dictionary generated";
        WriteBytes(state_.ProgramFileName, CrLf({c.text, "ABC"}));
        ASSERT_TRUE(ApplyConversionDictionary(state_, table_).ok);
        EXPECT_EQ(ReadBytes(state_.ProgramFileName), CrLf({c.expected, "ABC"}));
    }
}

}  // namespace
}  // namespace tralkin
