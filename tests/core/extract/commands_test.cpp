// The Search commands: messages, counts, and what they leave on disk.
#include <gtest/gtest.h>

#include "core/extract/extract_test_util.h"

namespace tralkin::test {
namespace {

using SearchFn = CommandResult (*)(const ScanRequest&, const CommandState&, const Environment&);

// entries is -1 when nothing was written, and comparison is the whole file afterwards; kOld there
// means the old file had to survive.
struct CommandCase {
    const char* name;
    SearchFn search;
    int mode;
    std::string program;  // content of app.exe; "<none>": no such file
    bool ok;
    int message;  // first message number; 0: none
    std::int64_t entries;
    std::string comparison;  // expected content of the comparison file afterwards
};

// A comparison entry is a blank line, position:source in decimal, then the translation. This is
// what each case's file holds before the search.
const std::string kOld = "\r\n1:old\r\nold\r\n";

// The pointer 0x401010 at file offset 0x400 points 0x10 into .data. That matches file offset
// 0x410, reported as 1040, where "Pointed" sits.
Bytes SmallPe() {
    Bytes bytes(0x800);
    PeBuilder pe;
    pe.sections = {{".data", 0x1000, 0x400, 0x400}};
    pe.WriteInto(bytes);
    bytes.Put16(2, 0x0101);  // keeps the "MZ" of the headers from reading as a string
    bytes.PutZ(0x410, "Pointed").Put32(0x400, 0x401010);
    return bytes;
}

// The Delphi and VB texts are reported at 12, four past where PutDelphi and PutVB begin at 8,
// since the text follows their prefix.
TEST(SearchCommands, MessagesCountsAndFiles) {
    const std::string ascii = Bytes(20, 0xF0).PutZ(10, "AB").str();
    const std::string wide = Bytes(20, 0xF0).PutWideZ(4, u"Hi").str();
    const std::string delphi = Bytes(30, 0xF0).PutDelphi(8, "Go").str();
    const std::string vb = Bytes(30, 0xF0).PutVB(8, u"OK").str();
    // A failure leaves kOld and reports -1. Mode -1 does nothing, yet is ok with no message. A
    // search that finds nothing still rewrites the file, to empty.
    const CommandCase cases[] = {
        {"ascii plain", SearchAscii, 0, ascii, true, kMsgAsciiScanDone, 1, "\r\n10:AB\r\nAB\r\n"},
        {"ascii pointers", SearchAscii, 1, SmallPe().str(), true, kMsgAsciiScanDone, 1,
         "\r\n1040:Pointed\r\nPointed\r\n"},
        {"ascii pointers, not a PE file", SearchAscii, 1, ascii, false, 80084, -1, kOld},
        {"ascii empty program file", SearchAscii, 0, "", false, kMsgAsciiUnreadable, -1, kOld},
        {"ascii nothing found", SearchAscii, 0, "\x01\x02\x03", true, kMsgAsciiScanDone, 0, ""},
        {"ascii no mode selected", SearchAscii, -1, ascii, true, 0, -1, kOld},
        {"unicode plain", SearchUnicode, 0, wide, true, kMsgUnicodeScanDone, 1, "\r\n4:Hi\r\nHi\r\n"},
        {"unicode plain, empty file", SearchUnicode, 0, "", false, kMsgUnicodeUnreadable, -1, kOld},
        // Rule 4 takes any unit outside the reserved areas: the headers' "MZ" and the
        // ASCII text read as UTF-16. Code page 1252 cannot hold them, so the
        // file is UTF-8 with its mark rather than "?".
        {"unicode pointers end like ascii", SearchUnicode, 5, SmallPe().str(), true, kMsgAsciiScanDone, 2,
         "\xEF\xBB\xBF\r\n0:\xE5\xA9\x8D\xC4\x81\r\n\xE5\xA9\x8D\xC4\x81\r\n\r\n"
         "1040:\xE6\xBD\x90\xE6\xB9\xA9\xE6\x95\xB4" "d\r\n\xE6\xBD\x90\xE6\xB9\xA9\xE6\x95\xB4" "d\r\n"},
        {"unicode pointers, empty file", SearchUnicode, 2, "", false, kMsgAsciiUnreadable, -1, kOld},
        {"delphi", SearchDelphi, 0, delphi, true, kMsgDelphiScanDone, 1, "\r\n12:Go\r\nGo\r\n"},
        {"delphi empty file", SearchDelphi, 1, "", false, kMsgDelphiUnreadable, -1, kOld},
        {"vb", SearchVB, 1, vb, true, kMsgVBScanDone, 1, "\r\n12:OK\r\nOK\r\n"},
        {"vb empty file", SearchVB, 0, "", false, kMsgVBUnreadable, -1, kOld},
        {"vb missing program file", SearchVB, 0, "<none>", false, 80051, -1, kOld},
    };
    // Each case gets a fresh folder and a comparison file pre-filled with kOld, so a failed call
    // can be seen to leave it alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        SharedState state = DeliveredState();
        ScanRequest request{dir / "app.exe", dir / "app.exe.txt", c.mode, false};
        if (c.program != "<none>") WriteBytes(request.program_file, c.program);
        WriteBytes(request.comparison_file, kOld);
        const CommandResult result = c.search(request, state, Environment());
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message.FirstNumber(), c.message);
        EXPECT_EQ(result.entries_written, c.entries);
        EXPECT_EQ(FileBytes(request.comparison_file), c.comparison);
    }
}

TEST(SearchCommands, UtfSixteenTextsTheCodePageCannotHoldMakeAUtf8File) {
    // The VB and Unicode kinds read UTF-16: a Thai text has no place in code
    // page 936, so the file turns into UTF-8 and the message says so. The
    // code-page kinds never need it.
    const struct {
        const char* name;
        SearchFn search;
        std::string program;
        bool utf8;
    } cases[] = {
        {"unicode, Thai", SearchUnicode, Bytes(20, 0xF0).PutWideZ(4, u"\u0E01\u0E02").str(), true},
        {"vb, Thai", SearchVB, Bytes(30, 0xF0).PutVB(8, u"\u0E01\u0E02").str(), true},
        {"vb, Chinese fits", SearchVB, Bytes(30, 0xF0).PutVB(8, u"\u4E2D\u6587").str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        SharedState state = DeliveredState();
        // Both pairs are marked so each text qualifies. Code page 936 then decides: the Chinese
        // pair fits and the Thai one does not.
        MarkCharacters(state.classes, u"\u0E01\u0E02\u4E2D\u6587");
        state.code_page = *CodePage::Open("936");
        ScanRequest request{dir / "app.exe", dir / "app.exe.txt", 1, false};
        // VB runs in mode 1, while Unicode takes mode 0, the plain scan.
        if (c.search == SearchUnicode) request.mode = 0;
        WriteBytes(request.program_file, c.program);
        const CommandResult result = c.search(request, state, Environment());
        ASSERT_TRUE(result.ok);
        // The UTF-8 notice is the last piece, and the file starts with the UTF-8 mark only then.
        // Reading it back gives the text as both source and translation either way.
        EXPECT_EQ(result.message.pieces.back().number == kMsgWrittenAsUtf8, c.utf8);
        std::vector<ComparisonEntry> entries;
        ASSERT_TRUE(ReadComparisonFile(request.comparison_file, state.escape_map, state.code_page, entries).ok());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].source, c.utf8 ? u"\u0E01\u0E02" : u"\u4E2D\u6587");
        EXPECT_EQ(entries[0].translation, entries[0].source);
        EXPECT_EQ(FileBytes(request.comparison_file).rfind("\xEF\xBB\xBF", 0) == 0, c.utf8);
    }
}

// Each output that is the program is refused for all four kinds, whether given directly, through a
// "." segment, via a symlink, or as its .bak. Afterwards the program and backup bytes are
// unchanged.
TEST(SearchCommands, NeverWritesOverTheProgramOrItsBackup) {
    // "scan ascii p.exe -o p.exe" turned the program into a text file.
    TempFolder dir;
    const std::string program = Bytes(20, 0xF0).PutZ(10, "AB").str();
    WriteBytes(dir / "app.exe", program);
    WriteBytes(dir / "app.exe.bak", "backup");
    std::filesystem::create_symlink(dir / "app.exe", dir / "link.exe");
    const std::filesystem::path outputs[] = {dir / "app.exe", dir / "." / "app.exe", dir / "link.exe",
                                             dir / "app.exe.bak"};
    SharedState state = DeliveredState();
    for (const auto& output : outputs) {
        SCOPED_TRACE(output);
        for (SearchFn search : {SearchAscii, SearchUnicode, SearchDelphi, SearchVB}) {
            const CommandResult result = search({dir / "app.exe", output, 0, false}, state, Environment());
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message.FirstNumber(), kMsgOutputIsProgram);
        }
        EXPECT_EQ(FileBytes(dir / "app.exe"), program);
        EXPECT_EQ(FileBytes(dir / "app.exe.bak"), "backup");
    }
}

TEST(SearchCommands, AComparisonFileWithTranslationsIsKeptAsItsBackup) {
    // Searching again into a translated comparison file wiped the work.
    class Answer : public Environment {
    public:
        explicit Answer(bool ok) : ok_(ok) {}
        bool Ask(const Message& question, bool) const override {
            ++asked;
            EXPECT_EQ(question.FirstNumber(), kMsgAskKeepTranslations);
            return ok_;
        }
        mutable int asked = 0;

    private:
        bool ok_;
    };
    // A translation that differs from its source counts as work, so the user is asked. OK keeps
    // the old bytes in .bak and writes the new file. Cancel writes nothing and reports
    // kMsgScanNotWritten. An untranslated or foreign file is replaced without a question or a
    // backup.
    const struct {
        const char* name;
        std::string old_file;
        bool answer;
        bool asked, written, backup;
    } cases[] = {
        {"translated, OK", "\r\n10:AB\r\nxy\r\n", true, true, true, true},
        {"translated, Cancel", "\r\n10:AB\r\nxy\r\n", false, true, false, false},
        {"untranslated: replaced without a question", "\r\n10:AB\r\nAB\r\n", false, false, true, false},
        {"not a comparison file at all", "plain words", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteBytes(dir / "app.exe", Bytes(20, 0xF0).PutZ(10, "AB").PutZ(14, "CD").str());
        WriteBytes(dir / "app.exe.a.txt", c.old_file);
        SharedState state = DeliveredState();
        const Answer answer(c.answer);
        const CommandResult result = SearchAscii({dir / "app.exe", dir / "app.exe.a.txt", 0, false}, state, answer);
        EXPECT_EQ(answer.asked > 0, c.asked);
        EXPECT_EQ(result.ok, c.written);
        EXPECT_EQ(FileBytes(dir / "app.exe.a.txt"), c.written ? "\r\n10:AB\r\nAB\r\n\r\n14:CD\r\nCD\r\n" : c.old_file);
        EXPECT_EQ(std::filesystem::exists(dir / "app.exe.a.txt.bak"), c.backup);
        if (c.backup) {
            EXPECT_EQ(FileBytes(dir / "app.exe.a.txt.bak"), c.old_file);
            EXPECT_EQ(result.message.pieces.back().number, kMsgTranslationsKept);
            EXPECT_EQ(result.backup_file, dir / "app.exe.a.txt.bak");
        }
        if (!c.written) {
            EXPECT_EQ(result.message.FirstNumber(), kMsgScanNotWritten);
        }
    }
}

TEST(SearchCommands, AComparisonFileTooLargeToLookIntoIsKeptAsItsBackup) {
    // It cannot be read to see whether it holds translations, so it is taken
    // to hold some. A sparse file costs no disk.
    class Answer : public Environment {
    public:
        bool Ask(const Message& question, bool) const override {
            ++asked;
            EXPECT_EQ(question.FirstNumber(), kMsgAskKeepTranslations);
            return true;
        }
        mutable int asked = 0;
    };
    TempFolder dir;
    WriteBytes(dir / "app.exe", Bytes(20, 0xF0).PutZ(10, "AB").str());
    { std::ofstream(dir / "app.exe.a.txt").put('x'); }
    const auto size = static_cast<std::uintmax_t>(kMaxTextFileSize) + 1;
    // resize_file extends the one-byte file to one past kMaxTextFileSize, so the search cannot
    // look inside it. It still asks once and keeps the full-size file as the backup.
    std::filesystem::resize_file(dir / "app.exe.a.txt", size);
    SharedState state = DeliveredState();
    const Answer answer;
    const CommandResult result = SearchAscii({dir / "app.exe", dir / "app.exe.a.txt", 0, false}, state, answer);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(FileBytes(dir / "app.exe.a.txt"), "\r\n10:AB\r\nAB\r\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "app.exe.a.txt.bak"), size);
}

// Empty program and comparison names give all three messages in one result instead of stopping at
// the first.
TEST(SearchCommands, MissingNamesAreReportedTogether) {
    SharedState state = DeliveredState();
    const CommandResult result = SearchAscii(ScanRequest{"", "", 0, false}, state, Environment());
    EXPECT_FALSE(result.ok);
    std::vector<int> numbers;
    for (const auto& piece : result.message.pieces)
        if (piece.number) numbers.push_back(piece.number);
    EXPECT_EQ(numbers, (std::vector<int>{80049, 80050, 80053}));
}

TEST(SearchCommands, UnicodeTableModesReadTheTableFiles) {
    TempFolder dir;
    SharedState state = DeliveredState();
    std::string bitmap(kCharTableFileSize, '\0');
    // The table is a bitmap whose bit for U+4E2D sits at byte 4096 + 0x4E2D / 8, highest bit
    // first. 0x4E2D is 20013, giving byte 4096 + 2501 = 6597 and mask 0x80 >> 5 = 0x04.
    bitmap[4096 + 0x4E2D / 8] = static_cast<char>(0x80 >> (0x4E2D % 8));
    WriteBytes(dir / "gbk.tab", bitmap);
    state.settings.UniCodeGBK = dir / "gbk.tab";
    state.settings.UniCodeBIG5 = dir / "missing.tab";
    Bytes program = SmallPe();
    // The pointer 0x401100 at 0x404 maps, like 0x401010 to 0x410, to file offset 0x500, where the
    // wide text sits.
    program.PutWideZ(0x500, u"\u4e2dA").Put32(0x404, 0x401100);
    WriteBytes(dir / "app.exe", program.str());
    // The test expects mode 2 to use the GBK table and mode 3 the missing BIG5 file. Both succeed,
    // but only mode 2 finds the text.
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        const CommandResult result =
            SearchUnicode(ScanRequest{dir / "app.exe", dir / "app.exe.u.txt", mode, false}, state, Environment());
        ASSERT_TRUE(result.ok);
        std::vector<ComparisonEntry> entries;
        ASSERT_TRUE(ReadComparisonFile(dir / "app.exe.u.txt", state.escape_map, state.code_page, entries).ok());
        const bool found = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.position == 0x500; });
        EXPECT_EQ(found, mode == 2) << "only the GBK table marks U+4E2D";
    }
}

}  // namespace
}  // namespace tralkin::test
