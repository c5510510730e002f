/*
 * Tests ReplaceStrings, which reads a comparison file of "position:source" lines each followed by
 * a translation line, checks each source text at its position in the program file for one string
 * kind, and writes the translation in the code page over the span the source took. Run passes each
 * result to StoreResult the way a front end would, so state_.BackupFileName is filled in. The
 * cases cover writing and padding for each kind, entries that fail to verify, how non-empty lines
 * pair up, backups across runs, inputs that cannot be read, the translated failure text, and the
 * input check that Replace runs first.
 */
#include "replace/replace_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_test_util.h"
#include "core/message_args.h"
#include "replace_fixture.h"
#include "text/unicode.h"

namespace tralkin::testing {
namespace {

using namespace std::string_literals;

// A VB string: a four-byte little-endian byte count of 8 for the UTF-16LE text "File", then the
// text, then two zero bytes. Positions in the cases name the text, not the prefix. With "ab" in
// front, the text starts at 2 + 4 = 6, so the entry reads "6:File".
const std::string kVBFile = Bytes({0x08, 0, 0, 0}) + "F\0i\0l\0e\0"s + "\0\0"s;
// A Delphi string: four 0xFF bytes, a four-byte length of 6, then "Cancel" and a zero. With "q" in
// front, the text starts at 1 + 8 = 9, hence "9:Cancel". A shorter run of 0xFF bytes must not
// verify.
const std::string kDelphiCancel = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0, 0, 0}) + "Cancel\0"s;

// One writing case: the comparison lines to write, the program bytes before the run, and the bytes
// the program file must hold afterwards.
struct WriteCase {
    const char* name;
    StringKind kind;
    bool pad;
    std::string program;
    std::vector<std::u16string> comparison;
    std::string expected;
};

class ReplaceEngine : public ReplaceFixture {
protected:
    // As a front end runs it: the names the command hands back are stored.
    CommandResult Run(StringKind kind, bool pad) {
        // The stored result makes state_.BackupFileName comparable to Backup() in the tests below.
        CommandResult r = ReplaceStrings(state_, {kind, pad});
        StoreResult(state_, r);
        return r;
    }
};

// The write never grows the file. In "ascii zeros", Cancel takes six bytes at position 2. The
// translation's four code-page bytes C8 A1 CF FB are written first, two zero bytes fill the rest,
// and the terminator at 8 stays. With padding, spaces fill the gap instead. For the VB case, zeros
// set the prefix to 4 (two UTF-16 units), while spaces keep 8 and fill with 20 00 pairs. In the
// cut cases, only as many bytes as the source span held are written, even if that splits a
// two-byte character.
TEST_F(ReplaceEngine, WritesTranslationsInsideTheSourceSpan) {
    const std::vector<WriteCase> cases = {
        {"ascii zeros", StringKind::kASCII, false, "xxCancel\0yy"s, {u"", u"2:Cancel", u"取消"},
         "xx"s + Bytes({0xC8, 0xA1, 0xCF, 0xFB, 0, 0}) + "\0yy"s},
        {"ascii spaces", StringKind::kASCII, true, "xxCancel\0yy"s, {u"", u"2:Cancel", u"取消"},
         "xx"s + Bytes({0xC8, 0xA1, 0xCF, 0xFB, 0x20, 0x20}) + "\0yy"s},
        {"vb zeros sets the prefix", StringKind::kVB, false, "ab"s + kVBFile + "zz", {u"", u"6:File", u"文件"},
         "ab"s + Bytes({4, 0, 0, 0, 0x87, 0x65, 0xF6, 0x4E, 0, 0, 0, 0, 0, 0}) + "zz"},
        {"vb spaces keeps the prefix", StringKind::kVB, true, "ab"s + kVBFile + "zz", {u"", u"6:File", u"文件"},
         "ab"s + Bytes({8, 0, 0, 0, 0x87, 0x65, 0xF6, 0x4E, 0x20, 0, 0x20, 0, 0, 0}) + "zz"},
        {"delphi zeros sets the prefix", StringKind::kDelphi, false, "q"s + kDelphiCancel + "w", {u"", u"9:Cancel", u"取消"},
         "q"s + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0xC8, 0xA1, 0xCF, 0xFB, 0, 0, 0}) + "w"},
        {"delphi spaces keeps the prefix", StringKind::kDelphi, true, "q"s + kDelphiCancel + "w",
         {u"", u"9:Cancel", u"取消"},
         "q"s + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 0xC8, 0xA1, 0xCF, 0xFB, 0x20, 0x20, 0}) + "w"},
        {"ascii cut at the span", StringKind::kASCII, false, "Open\0"s, {u"", u"0:Open", u"打开文件"},
         Bytes({0xB4, 0xF2, 0xBF, 0xAA, 0})},
        {"ascii cut keeps half a character", StringKind::kASCII, false, "abc\0"s, {u"", u"0:abc", u"打开文件"},
         Bytes({0xB4, 0xF2, 0xBF, 0})},
        {"delphi cut keeps half a character, prefix counts it", StringKind::kDelphi, false,
         Bytes({0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}) + "abc\0"s, {u"", u"8:abc", u"打开文件"},
         Bytes({0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0xB4, 0xF2, 0xBF, 0})},
        {"unicode cut at whole units", StringKind::kUnicode, false, "H\0i\0\0\0"s, {u"", u"0:Hi", u"你好世界"},
         Bytes({0x60, 0x4F, 0x7D, 0x59, 0, 0})},
        {"unicode spaces", StringKind::kUnicode, true, "-O\0p\0e\0n\0\0\0"s, {u"", u"1:Open", u"开"},
         "-"s + Bytes({0x00, 0x5F, 0x20, 0, 0x20, 0, 0x20, 0, 0, 0})},
        // Strings a pointer-driven scan found: code-page text and characters
        // outside the class tables (which are empty here) are written back.
        {"ascii code-page text", StringKind::kASCII, false, Bytes({0xC8, 0xA1, 0xCF, 0xFB, 0}), {u"", u"0:取消", u"OK"},
         "OK\0\0\0"s},
        {"ascii code-page text, spaces", StringKind::kASCII, true, Bytes({0xC8, 0xA1, 0xCF, 0xFB, 0}),
         {u"", u"0:取消", u"OK"}, "OK  \0"s},
        {"unicode outside the class table", StringKind::kUnicode, false, Bytes({0x60, 0x4F, 0x7D, 0x59, 0, 0}),
         {u"", u"0:你好", u"Hi"}, "H\0i\0\0\0"s},
        {"source text with colons", StringKind::kASCII, false, "a:b:c\0"s, {u"", u"0:a:b:c", u"x"}, "x\0\0\0\0\0"s},
        {"escaped line", StringKind::kASCII, false, "a\tb\0"s, {u"", u"0:a\\tb", u"a\\nb"}, "a\nb\0"s},
    };
    // Each case starts from its own program and comparison file, and removes any backup first.
    // That way the check against c.program shows this run made the backup from the unchanged
    // program.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_.ProgramFileName, c.program);
        WriteComparison(c.comparison);
        std::filesystem::remove(Backup());
        CommandResult r = Run(c.kind, c.pad);
        EXPECT_TRUE(r.ok);
        // The first piece carries message number 80003 whenever the write succeeds, and one entry
        // is read, verified and written.
        EXPECT_EQ(r.message.FirstNumber(), 80003);
        EXPECT_EQ(r.entries_read, 1);
        EXPECT_EQ(r.entries_verified, 1);
        EXPECT_EQ(r.entries_written, 1);
        EXPECT_EQ(ReadFile(state_.ProgramFileName), c.expected);
        EXPECT_EQ(ReadFile(Backup()), c.program);
        EXPECT_EQ(state_.BackupFileName, Backup());
    }
}

// Each case holds one entry that must not verify. Some examples: "xxAB" has no zero after AB, so
// the run never ends inside the file. For "0:A", the run goes on to B before the zero, so it is
// longer than the source. Dropping one 0xFF leaves only three before the Delphi length. In every
// case the command fails with kMsgNothingVerified, leaves the program as it was, and makes no
// backup.
TEST_F(ReplaceEngine, SkipsEntriesThatDoNotVerify) {
    const std::string ascii = "AB\0CD\0"s;
    struct Case {
        const char* name;
        StringKind kind;
        std::string program;
        std::vector<std::u16string> comparison;
    };
    const std::vector<Case> cases = {
        {"ascii before the file", StringKind::kASCII, ascii, {u"", u"-1:AB", u"xy"}},
        {"ascii past the file", StringKind::kASCII, ascii, {u"", u"6:AB", u"xy"}},
        {"ascii huge position", StringKind::kASCII, ascii, {u"", u"2147483647:AB", u"xy"}},
        {"ascii most negative position", StringKind::kASCII, ascii, {u"", u"-2147483648:AB", u"xy"}},
        {"ascii run reaches the end", StringKind::kASCII, "xxAB"s, {u"", u"2:AB", u"xy"}},
        {"ascii text differs", StringKind::kASCII, ascii, {u"", u"0:AX", u"xy"}},
        {"ascii longer run", StringKind::kASCII, ascii, {u"", u"0:A", u"x"}},
        {"no colon: empty source", StringKind::kASCII, ascii, {u"", u"0", u"xy"}},
        {"not a number", StringKind::kASCII, "AB\0"s, {u"", u"x:AB", u"xy"}},
        {"unicode unit past the end", StringKind::kUnicode, "H\0i"s, {u"", u"0:Hi", u"xy"}},
        {"unicode odd tail", StringKind::kUnicode, "H\0i\0\0"s, {u"", u"0:Hi", u"xy"}},
        {"vb before the file", StringKind::kVB, kVBFile, {u"", u"2:File", u"xy"}},
        {"vb past the file", StringKind::kVB, kVBFile, {u"", u"20:File", u"xy"}},
        {"vb without terminator", StringKind::kVB, kVBFile.substr(0, 12), {u"", u"4:File", u"xy"}},
        {"vb length below the minimum", StringKind::kVB, Bytes({0, 0, 0, 0, 0, 0}), {u"", u"4:", u"xy"}},
        {"delphi with three 0xFF", StringKind::kDelphi, kDelphiCancel.substr(1), {u"", u"7:Cancel", u"xy"}},
        {"delphi without terminator", StringKind::kDelphi, kDelphiCancel.substr(0, 14) + "!", {u"", u"8:Cancel", u"xy"}},
        {"wrong kind: ascii entry read as unicode", StringKind::kUnicode, ascii, {u"", u"0:AB", u"xy"}},
        {"wrong kind: ascii entry read as vb", StringKind::kVB, ascii, {u"", u"4:CD", u"xy"}},
        {"wrong kind: vb entry read as ascii", StringKind::kASCII, kVBFile, {u"", u"4:File", u"xy"}},
        {"wrong kind: vb entry read as delphi", StringKind::kDelphi, kVBFile, {u"", u"4:File", u"xy"}},
        {"unknown kind", StringKind{7}, ascii, {u"", u"0:AB", u"xy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_.ProgramFileName, c.program);
        WriteComparison(c.comparison);
        std::filesystem::remove(Backup());
        CommandResult r = Run(c.kind, false);
        // "x:AB" names no offset, though position 0 does hold AB: skipped too.
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.FirstNumber(), kMsgNothingVerified);
        EXPECT_EQ(r.entries_read, 1);
        EXPECT_EQ(r.entries_verified, 0);
        EXPECT_EQ(ReadFile(state_.ProgramFileName), c.program);
        EXPECT_FALSE(std::filesystem::exists(Backup()));
    }
}

// The non-empty lines are "0:AB", "3:CD" and "ZZ". The first entry takes "3:CD" as its
// translation, and it is cut to the two bytes AB took, giving "3:". "ZZ" then counts as a second
// position line that does not verify, so two entries are read and one is verified.
TEST_F(ReplaceEngine, PairsNonEmptyLinesAndCountsPositionLines) {
    // The emptied translation line of the first entry is skipped, so the next
    // position line becomes its translation and the pairing shifts.
    WriteFile(state_.ProgramFileName, "AB\0CD\0"s);
    WriteComparison({u"", u"", u"0:AB", u"", u"", u"3:CD", u"ZZ", u""});
    CommandResult r = Run(StringKind::kASCII, false);
    EXPECT_EQ(r.entries_read, 2);
    EXPECT_EQ(r.entries_verified, 1);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "3:\0CD\0"s);
}

TEST_F(ReplaceEngine, UnchangedTranslationIsVerifiedButNotRewritten) {
    // 0xE9 read one character per byte is U+00E9; the code page need not hold it.
    const std::string program = "Caf\xE9\0"s;
    WriteFile(state_.ProgramFileName, program);
    WriteComparison({u"", u"0:Caf\u00E9", u"Caf\u00E9"});
    CommandResult r = Run(StringKind::kASCII, false);
    EXPECT_EQ(r.entries_verified, 1);
    // Nothing is written when the translation equals the text already there, so the file stays the
    // same byte for byte.
    EXPECT_EQ(r.entries_written, 0);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), program);
}

TEST_F(ReplaceEngine, SecondRunFindsNothingAndKeepsTheOriginalAsBackup) {
    // A second replace used to rotate the backup even though it wrote
    // nothing, and the original was gone.
    const std::string original = "xxCancel\0yy"s;
    WriteFile(state_.ProgramFileName, original);
    WriteComparison({u"", u"2:Cancel", u"取消"});
    ASSERT_TRUE(Run(StringKind::kASCII, false).ok);
    const std::string after_first = ReadFile(state_.ProgramFileName);
    ASSERT_NE(after_first, original);

    // Position 2 now holds the translation bytes, not Cancel, so nothing verifies. The failure
    // must leave the first run's backup, which still holds the original program.
    CommandResult second = Run(StringKind::kASCII, false);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message.FirstNumber(), kMsgNothingVerified);
    EXPECT_EQ(second.entries_verified, 0);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), after_first);
    EXPECT_EQ(ReadFile(Backup()), original);
}

TEST_F(ReplaceEngine, NothingVerifiedWritesNothing) {
    // An empty comparison file, another program's, the wrong kind: the
    // command fails, names the kind and the files, and leaves no backup.
    const struct {
        const char* name;
        std::string comparison;
        StringKind kind;
    } cases[] = {
        {"empty comparison file", "", StringKind::kVB},
        {"wrong kind", "\r\n0:AB\r\nxy\r\n", StringKind::kUnicode},
        {"another program's", "\r\n40:Open\r\nxy\r\n", StringKind::kASCII},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_.ProgramFileName, "AB\0"s);
        WriteFile(state_.ComparisonFileName, c.comparison);
        std::filesystem::remove(Backup());
        CommandResult r = Run(c.kind, false);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.message.FirstNumber(), kMsgNothingVerified);
        // The first piece of the nothing-verified message has three arguments. Only the first two
        // are checked here: the kind's name from FindStringKind and the quoted comparison file
        // name.
        const std::vector<std::u16string>& args = r.message.pieces[0].args;
        ASSERT_EQ(args.size(), 3u);
        EXPECT_EQ(args[0], FromUtf8(std::string(FindStringKind(c.kind)->name)));
        EXPECT_EQ(args[1], Quoted(state_.ComparisonFileName));
        EXPECT_EQ(ReadFile(state_.ProgramFileName), "AB\0"s);
        EXPECT_FALSE(std::filesystem::exists(Backup()));
    }
}

// With padding, VB, Unicode and kind 5 get a space followed by a zero byte, one two-byte unit.
// ASCII and Delphi get a single space. Without padding, each of kinds 0 to 3 gets a single zero
// byte.
TEST_F(ReplaceEngine, PaddingPatternPerKind) {
    EXPECT_EQ(BuildPaddingPattern(StringKind::kVB, true), " \0"s);
    EXPECT_EQ(BuildPaddingPattern(StringKind::kUnicode, true), " \0"s);
    EXPECT_EQ(BuildPaddingPattern(StringKind{5}, true), " \0"s);
    EXPECT_EQ(BuildPaddingPattern(StringKind::kASCII, true), " ");
    EXPECT_EQ(BuildPaddingPattern(StringKind::kDelphi, true), " ");
    for (int kind : {0, 1, 2, 3}) EXPECT_EQ(BuildPaddingPattern(StringKind{static_cast<std::int16_t>(kind)}, false), "\0"s);
}

// The backup written here must survive both failures. Neither a missing comparison file nor a
// missing program file may rotate the backup or touch the program. Each failure ends with the
// kMsgProgramUnchanged piece, and its English text names the file that could not be read.
TEST_F(ReplaceEngine, UnreadableInputsChangeNothing) {
    const std::string program = "xxCancel\0yy"s;
    WriteFile(state_.ProgramFileName, program);
    WriteFile(Backup(), "old backup");

    state_.ComparisonFileName = dir_ / "missing.txt";
    CommandResult no_comparison = Run(StringKind::kASCII, false);
    EXPECT_FALSE(no_comparison.ok);
    ASSERT_GE(no_comparison.message.pieces.size(), 2u);
    EXPECT_EQ(no_comparison.message.FirstNumber(), kMsgCannotOpen);
    EXPECT_EQ(no_comparison.message.pieces.back().number, kMsgProgramUnchanged);
    EXPECT_NE(EnglishText(no_comparison.message).find("missing.txt"), std::string::npos);

    state_.ComparisonFileName = dir_ / "app.exe.txt";
    WriteComparison({u"", u"2:Cancel", u"取消"});
    state_.ProgramFileName = dir_ / "absent.exe";
    CommandResult no_program = Run(StringKind::kASCII, false);
    EXPECT_FALSE(no_program.ok);
    EXPECT_NE(EnglishText(no_program.message).find("absent.exe"), std::string::npos);
    EXPECT_EQ(no_program.message.pieces.back().number, kMsgProgramUnchanged);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "absent.exe.bak"));

    // ProgramFileName is set back to app.exe so the last two checks read the program and the
    // backup that the failed runs left alone.
    state_.ProgramFileName = dir_ / "app.exe";
    EXPECT_EQ(ReadFile(state_.ProgramFileName), program);
    EXPECT_EQ(ReadFile(Backup()), "old backup");
}

// The same failure is rendered with the ChineseSimplified table. It must start with that table's
// cannot-open text around the quoted comparison path, using a full-width colon. It must end with a
// newline and the table's program-unchanged sentence.
TEST_F(ReplaceEngine, AFailureReadsInTheInterfaceLanguage) {
    WriteFile(state_.ProgramFileName, "xxCancel\0yy"s);
    state_.ComparisonFileName = dir_ / "missing.a.txt";
    const CommandResult r = Run(StringKind::kASCII, false);
    ASSERT_FALSE(r.ok);
    const std::u16string chinese = DeliveredMessages(u"ChineseSimplified").Render(r.message);
    const std::u16string expected_start = u"无法打开 \"" + FromUtf8(state_.ComparisonFileName.string()) + u"\"：";
    EXPECT_EQ(chinese.rfind(expected_start, 0), 0u) << ToUtf8(chinese);
    EXPECT_TRUE(chinese.ends_with(u"\n程序文件没有改动。")) << ToUtf8(chinese);
}

// Replace runs the input check before ReplaceStrings. Here the program file was never written, so
// it fails with 80051 and makes no backup.
TEST_F(ReplaceEngine, ReplaceCommandRunsTheInputCheck) {
    WriteComparison({u"", u"2:Cancel", u"取消"});
    CommandResult r = Replace(state_, {StringKind::kASCII, false});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.FirstNumber(), 80051);
    EXPECT_FALSE(std::filesystem::exists(Backup()));
}

}  // namespace
}  // namespace tralkin::testing
