/*
 * Exercises the INI reader, writer and IniModule against files written into a TempDir, with GBK as
 * the code page for files that are not UTF-8. The reading cases pin down name matching (case and
 * surrounding blanks ignored), when the default comes back, the three line-end styles, the cut at
 * a NUL and the 510-character limit. The writing cases require every untouched byte to survive,
 * and any refused write to leave the file as it was. IniModule cases force individual rewrite
 * steps to fail through the fault hook, which the fixture clears after each test.
 */
#include "config/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "config_test_util.h"
#include "core/file_rewrite.h"
#include "core/message_test_util.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Code page 936 is the fallback these tests pass for any file that is not UTF-8.
CodePage Gbk() { return *CodePage::Open("936"); }

// The GBK bytes of 中文 (U+4E2D U+6587), not valid UTF-8.
const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";

TEST(IniProfileRules, Reading) {
    struct Case {
        const char* name;
        std::string content;
        std::u16string section;
        std::u16string key;
        // The default is passed as "dflt" in every case, so an expected "dflt" means the key
        // counts as absent or its value as empty.
        std::u16string expected;  // read with the default "dflt"
    } const cases[] = {
        {"plain", "[Normal]\r\nKey=value\r\n", u"Normal", u"Key", u"value"},
        {"names ignore case", "[nORMAL]\r\nkEY=value\r\n", u"Normal", u"KEY", u"value"},
        {"blanks around names and value", "  [ Normal ]  \r\n  Key \t=  two  words \t\r\n", u"Normal", u"Key",
         u"two  words"},
        {"blanks in the asked names", "[Normal]\r\nKey=v\r\n", u" Normal ", u" Key ", u"v"},
        {"empty value is the default", "[Normal]\r\nKey=\r\n", u"Normal", u"Key", u"dflt"},
        {"blank value is the default", "[Normal]\r\nKey=   \r\n", u"Normal", u"Key", u"dflt"},
        {"missing key", "[Normal]\r\nOther=1\r\n", u"Normal", u"Key", u"dflt"},
        {"missing section", "[Other]\r\nKey=1\r\n", u"Normal", u"Key", u"dflt"},
        {"key of another section", "[Other]\r\nKey=1\r\n[Normal]\r\nX=2\r\n", u"Normal", u"Key", u"dflt"},
        {"key before any section", "Key=1\r\n[Normal]\r\n", u"Normal", u"Key", u"dflt"},
        {"first of two keys", "[Normal]\r\nKey=first\r\nkey=second\r\n", u"Normal", u"Key", u"first"},
        {"comment line", "[Normal]\r\n;Key=no\r\n", u"Normal", u";Key", u"dflt"},
        {"equals sign in the value", "[Normal]\r\nKey=a=b\r\n", u"Normal", u"Key", u"a=b"},
        {"LF line ends", "[Normal]\nA=1\nKey=lf\n", u"Normal", u"Key", u"lf"},
        {"CR line ends", "[Normal]\rA=1\rKey=cr\r", u"Normal", u"Key", u"cr"},
        {"no final line end", "[Normal]\r\nKey=last", u"Normal", u"Key", u"last"},
        {"cut at the first NUL", std::string("[Normal]\r\nKey=ab\0cd\r\n", 20), u"Normal", u"Key", u"ab"},
        {"NUL first is the default", std::string("[Normal]\r\nKey=\0cd\r\n", 18), u"Normal", u"Key", u"dflt"},
        {"section without closing bracket", "[Normal\r\nKey=v\r\n", u"Normal", u"Key", u"v"},
        {"UTF-8 without BOM", "[Normal]\r\nKey=\xE4\xB8\xAD\r\n", u"Normal", u"Key", u"\u4E2D"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[Normal]\r\nKey=\xE4\xB8\xAD\r\n", u"Normal", u"Key", u"\u4E2D"},
        {"code page when not UTF-8", "[Normal]\r\nKey=" + kGbkChinese + "\r\n", u"Normal", u"Key", u"\u4E2D\u6587"},
    };
    // Every case rewrites the same case.ini, so no case sees an earlier case's content.
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Write("case.ini", c.content);
        EXPECT_EQ(ReadIniString(file, c.section, c.key, u"dflt", Gbk()), c.expected);
    }
}

TEST(IniProfileRules, AtMost510CharactersOfAValueAreSeen) {
    test::TempDir dir;
    // The file holds 600 characters of value; only the first 510 are expected back.
    const auto file = dir.Write("long.ini", "[Normal]\r\nKey=" + std::string(600, 'x') + "\r\n");
    EXPECT_EQ(ReadIniString(file, u"Normal", u"Key", u"", Gbk()), std::u16string(510, u'x'));
    // A surrogate pair straddling the limit is not split.
    std::string value(509, 'x');
    value += "\xF0\x9F\x98\x80";  // U+1F600
    dir.Write("pair.ini", "[Normal]\r\nKey=" + value + "\r\n");
    EXPECT_EQ(ReadIniString(dir.Path() / "pair.ini", u"Normal", u"Key", u"", Gbk()), std::u16string(509, u'x'));
}

TEST(IniProfileRules, MissingFileGivesTheDefault) {
    test::TempDir dir;
    EXPECT_EQ(ReadIniString(dir.Path() / "none.ini", u"Normal", u"Key", u"dflt", Gbk()), u"dflt");
}

// Opening a FIFO or /dev/zero for reading could block or never reach the end. Both must instead
// read as the default or an empty section, and writing to the pipe must fail without replacing it.
TEST(IniProfileRules, ANamedPipeOrADeviceIsNeverWaitedOn) {
    test::TempDir dir;
    const auto pipe = dir.Path() / "pipe.ini";
    // The FIFO is created with owner read and write rights only.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& file : {pipe, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(ReadIniString(file, u"Normal", u"Key", u"dflt", Gbk()), u"dflt");
        EXPECT_TRUE(ReadIniSection(file, u"Normal", Gbk()).empty());
    }
    const Status written = WriteIniString(pipe, u"Normal", u"Key", u"v", Gbk());
    // The failure's English text must name the pipe's path and say it is not a regular file.
    EXPECT_NE(EnglishText(written).find(pipe.string() + "\" is not a regular file"), std::string::npos)
        << EnglishText(written);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "the pipe was not replaced";
}

// "lang" finds "[Lang]" regardless of case. Of the keys KEY and key, only the first is listed,
// keys of other sections are left out, and the file order is kept.
TEST(IniProfileRules, ReadSectionListsFirstValues) {
    test::TempDir dir;
    const auto file = dir.Write("s.ini", "[A]\r\nx=0\r\n[Lang]\r\n80000=2\r\n80001=one\r\nKEY=a\r\nkey=b\r\n[B]\r\ny=1\r\n");
    const IniPairs pairs = ReadIniSection(file, u"lang", Gbk());
    const IniPairs expected = {{u"80000", u"2"}, {u"80001", u"one"}, {u"KEY", u"a"}};
    EXPECT_EQ(pairs, expected);
}

// An existing key keeps its spelling and blanks; only the value after "=" changes. A new key goes
// right after the section's last entry, ahead of any blank line before the next section. A new
// section is appended after an empty line. The file's line-end style and BOM are kept, and a
// missing final line end is supplied.
TEST(IniWrite, KeepsEveryOtherLineAsItWas) {
    struct Case {
        const char* name;
        std::string before;
        std::u16string section;
        std::u16string key;
        std::u16string value;
        std::string after;
    } const cases[] = {
        {"existing key, spelling and blanks kept", "; c\r\n[Normal]\r\n  CurLanguage =  0\r\nX=1\r\n", u"normal",
         u"curlanguage", u"2", "; c\r\n[Normal]\r\n  CurLanguage =  2\r\nX=1\r\n"},
        {"new key after the section's last line", "[Normal]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n", u"Normal", u"New",
         u"v", "[Normal]\r\nA=1\r\nNew=v\r\n\r\n[Other]\r\nB=2\r\n"},
        {"new key in the last section without a final line end", "[Normal]\r\nA=1", u"Normal", u"B", u"2",
         "[Normal]\r\nA=1\r\nB=2\r\n"},
        {"new section at the end", "[Other]\r\nB=2\r\n", u"Normal", u"Key", u"v",
         "[Other]\r\nB=2\r\n\r\n[Normal]\r\nKey=v\r\n"},
        {"LF file stays LF", "[Normal]\nA=1\n", u"Normal", u"B", u"2", "[Normal]\nA=1\nB=2\n"},
        {"empty value", "[Normal]\r\nA=1\r\n", u"Normal", u"A", u"", "[Normal]\r\nA=\r\n"},
        {"BOM kept", "\xEF\xBB\xBF[Normal]\r\nA=1\r\n", u"Normal", u"A", u"\u4E2D",
         "\xEF\xBB\xBF[Normal]\r\nA=\xE4\xB8\xAD\r\n"},
        {"code-page file written in its code page", "[Normal]\r\nA=" + kGbkChinese + "\r\nB=1\r\n", u"Normal", u"B",
         u"\u6587", "[Normal]\r\nA=" + kGbkChinese + "\r\nB=\xCE\xC4\r\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Write("w.ini", c.before);
        // ASSERT stops the loop at the first failing write, because the content comparison would
        // then mean nothing.
        ASSERT_TRUE(WriteIniString(file, c.section, c.key, c.value, Gbk()).ok());
        EXPECT_EQ(dir.Read("w.ini"), c.after);
    }
}

// A file that does not exist yet is created as UTF-8 without a BOM and with CRLF line ends, even
// though the code page passed is GBK. Reading it back decodes the UTF-8.
TEST(IniWrite, CreatesANewFileInUtf8) {
    test::TempDir dir;
    const auto file = dir.Path() / "new.ini";
    ASSERT_TRUE(WriteIniString(file, u"Normal", u"Name", u"\u4E2D", Gbk()).ok());
    EXPECT_EQ(dir.Read("new.ini"), "[Normal]\r\nName=\xE4\xB8\xAD\r\n");
    EXPECT_EQ(ReadIniString(file, u"Normal", u"Name", u"", Gbk()), u"\u4E2D");
}

// A value holding a line break could inject a section, "=" in a key would shift the split, and "]"
// in a section name would end the header early. U+0E01 has no GBK form. All four are refused, and
// the file bytes are compared afterwards.
TEST(IniWrite, RefusesWhatWouldBreakTheFile) {
    test::TempDir dir;
    const std::string before = "[Normal]\r\nA=" + kGbkChinese + "\r\n";
    const auto file = dir.Write("w.ini", before);
    EXPECT_FALSE(WriteIniString(file, u"Normal", u"A", u"x\r\n[Evil]", Gbk()).ok());
    EXPECT_FALSE(WriteIniString(file, u"Normal", u"A=B", u"x", Gbk()).ok());
    EXPECT_FALSE(WriteIniString(file, u"Nor]mal", u"A", u"x", Gbk()).ok());
    // Not representable in the file's code page: refused instead of written as "?".
    EXPECT_FALSE(WriteIniString(file, u"Normal", u"A", u"\u0E01", Gbk()).ok());
    EXPECT_EQ(dir.Read("w.ini"), before);
}

// TearDown clears the rewrite fault hook so that a hook set by one test cannot make a later test's
// writes fail.
class IniModuleTest : public ::testing::Test {
protected:
    void TearDown() override { SetRewriteFaultHookForTesting(nullptr); }
    test::TempDir dir_;
};

// The file is looked up under AppDir with the extension written as ".ini", so "Tralkin.INI" maps
// to Tralkin.ini. An empty section falls back to the file's base name, and a backslash in the name
// becomes a folder separator.
TEST_F(IniModuleTest, SelectsFileUnderAppDirAndSection) {
    IniModule ini(dir_.AppDir(), Gbk());
    ini.SelectIniFile(u"Tralkin.INI", u"");
    EXPECT_EQ(ini.CurrentFile(), dir_.Path() / "Tralkin.ini");
    EXPECT_EQ(ini.CurrentSection(), u"Tralkin");
    ini.SelectIniFile(u"Lang\\English", u"English");
    EXPECT_EQ(ini.CurrentFile(), dir_.Path() / "Lang" / "English.ini");
    EXPECT_EQ(ini.CurrentSection(), u"English");
}

TEST_F(IniModuleTest, WriteThenReadBack) {
    IniModule ini(dir_.AppDir(), Gbk());
    ini.SelectIniFile(u"Tralkin", u"Normal");
    // Before any write, the absent key returns the given default "-1".
    EXPECT_EQ(ini.ReadIniValue(u"CurLanguage", u"-1"), u"-1");
    ini.WriteIniValue(u"CurLanguage", u"1");
    // The key is looked up in a different case from the one written, so the match must ignore
    // case.
    EXPECT_EQ(ini.ReadIniValue(u"curlanguage", u"-1"), u"1");
}

TEST_F(IniModuleTest, FailedWriteRaisesIniWriteErrorAndKeepsTheFile) {
    const std::string before = "[Normal]\r\nCurLanguage=0\r\n";
    dir_.Write("Tralkin.ini", before);
    IniModule ini(dir_.AppDir(), Gbk());
    ini.SelectIniFile(u"Tralkin", u"Normal");
    // Each rewrite step is made to fail in turn. Every one must raise IniWriteError with its fixed
    // number and description and a reason that names the file, and must leave the old bytes in
    // place.
    for (const char* failing : {"write", "fsync", "rename-into-place"}) {
        SCOPED_TRACE(failing);
        // The hook is told each step's name and lets every step pass except the one named, so
        // exactly that step fails.
        SetRewriteFaultHookForTesting([failing](std::string_view step) { return step != failing; });
        try {
            ini.WriteIniValue(u"CurLanguage", u"2");
            ADD_FAILURE() << "no error raised";
        } catch (const IniWriteError& e) {
            EXPECT_EQ(IniWriteError::kNumber, static_cast<std::int32_t>(0x80040003));
            EXPECT_STREQ(IniWriteError::Description(), "INI模块.INI属性写入.写入INI文件");
            EXPECT_FALSE(e.Reason().Empty());
            EXPECT_NE(EnglishText(e.Reason()).find("Tralkin.ini"), std::string::npos) << EnglishText(e.Reason());
        }
        EXPECT_EQ(dir_.Read("Tralkin.ini"), before);
    }
}

// A folder standing where the file should be cannot be read as a file. The write must fail and
// leave the folder and its contents alone.
TEST_F(IniModuleTest, UnreadableExistingFileIsNotReplaced) {
    // A folder under the file's name exists but cannot be read as a file.
    std::filesystem::create_directories(dir_.Path() / "Tralkin.ini" / "keep");
    EXPECT_FALSE(WriteIniString(dir_.Path() / "Tralkin.ini", u"Normal", u"B", u"2", Gbk()).ok());
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "Tralkin.ini" / "keep"));
}

// When the write into the program folder fails, the module switches to a copy in the user folder
// that holds every key of the delivered file. The delivered file keeps its bytes, and later reads
// and writes use the copy.
TEST_F(IniModuleTest, UnwritableProgramFolderFallsBackToAPerUserCopy) {
    const std::string delivered = "[Normal]\r\nCurLanguage=0\r\nLangDir=Lang/\r\n";
    dir_.Write("app/Tralkin.ini", delivered);
    const std::filesystem::path app_dir(dir_.Path().native() + "/app/");
    IniModule ini(app_dir, Gbk());
    ini.SetUserDir(dir_.Path() / "user");
    ini.SelectIniFile(u"Tralkin", u"Normal");
    // Only the first write (the one into the program folder) fails.
    int writes = 0;
    // Only "write" steps are counted. The first makes ++writes equal 1, so it fails; every later
    // one passes, as do all other steps.
    SetRewriteFaultHookForTesting([&writes](std::string_view step) { return step != "write" || ++writes > 1; });
    ini.WriteIniValue(u"CurLanguage", u"2");
    SetRewriteFaultHookForTesting(nullptr);

    EXPECT_EQ(dir_.Read("app/Tralkin.ini"), delivered);
    EXPECT_EQ(ini.ReadIniValue(u"CurLanguage", u"-1"), u"2");
    EXPECT_EQ(ini.ReadIniValue(u"LangDir", u""), u"Lang/");  // the copy holds every other key
    // Later writes go straight to the copy.
    ini.WriteIniValue(u"CurLanguage", u"1");
    EXPECT_EQ(dir_.Read("app/Tralkin.ini"), delivered);
    EXPECT_EQ(ini.ReadIniValue(u"CurLanguage", u"-1"), u"1");
    // A portable folder without a user copy reads its own file.
    IniModule portable(app_dir, Gbk());
    portable.SelectIniFile(u"Tralkin", u"Normal");
    EXPECT_EQ(portable.ReadIniValue(u"CurLanguage", u"-1"), u"0");
}

}  // namespace
}  // namespace tralkin
