// The program file image and the string readers on their own, as the
// replace engine calls them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "extract/string_readers.h"
#include "core/extract/extract_test_util.h"

namespace tralkin::test {
namespace {

TEST(LoadProgramFile, RefusesWhatCannotBeScanned) {
    TempFolder dir;
    WriteBytes(dir / "empty.exe", "");
    std::filesystem::create_directory(dir / "folder.exe");
    ASSERT_EQ(mkfifo((dir / "pipe.exe").c_str(), 0600), 0);  // opening it must not wait for a writer
    // A sparse file of 2 GiB costs no disk and no memory: the size is checked before reading.
    { std::ofstream(dir / "huge.exe").put('x'); }
    // Grows the file to 2^31 bytes, one more than a 32-bit signed length can hold.
    std::filesystem::resize_file(dir / "huge.exe", std::uint64_t{1} << 31);
    const struct {
        const char* file;
        int message;
        const char* reason;
    } cases[] = {
        {"missing.exe", kMsgCannotOpen, "Cannot open"},
        {"empty.exe", kMsgProgramFileEmpty, "is empty"},
        {"folder.exe", kMsgNotRegularFile, "not a regular file"},
        {"pipe.exe", kMsgNotRegularFile, "not a regular file"},
        {"/dev/zero", kMsgNotRegularFile, "not a regular file"},
        {"huge.exe", kMsgProgramFileTooLarge, "2147483648 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Joining an absolute path such as /dev/zero replaces dir, so that case names the device
        // itself.
        std::filesystem::path name = dir / c.file;
        ProgramImage image;
        const Status status = LoadProgramFile(name, image);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.message.FirstNumber(), c.message);
        EXPECT_NE(EnglishText(status).find(c.reason), std::string::npos) << EnglishText(status);
        EXPECT_NE(EnglishText(status).find(c.file), std::string::npos) << "the reason names the file";
        // Each refusal must leave the image empty and name the file in its reason.
        EXPECT_EQ(image.length, 0);
    }
}

TEST(LoadProgramFile, TrimsTheNameAndReadsTheWholeFile) {
    TempFolder dir;
    WriteBytes(dir / "app.exe", std::string("MZ\0\x01", 4));
    // Pads the name with spaces so the name as given does not exist.
    std::filesystem::path name = "  " + (dir / "app.exe").string() + " ";
    ProgramImage image;
    ASSERT_TRUE(LoadProgramFile(name, image).ok());
    // The trimmed name is written back into the caller's path.
    EXPECT_EQ(name, dir / "app.exe");
    EXPECT_EQ(image.length, 4);
    ReleaseProgramFile(image);
    // Releasing empties both the length and the byte storage.
    EXPECT_EQ(image.length, 0);
    EXPECT_TRUE(image.bytes.empty());
}

TEST(LoadProgramFile, TrimsOnlyANameThatDoesNotExistAsGiven) {
    // "app.exe " named another file than "app.exe", and the trim made the
    // commands read (and rewrite) the wrong one.
    TempFolder dir;
    WriteBytes(dir / "app.exe", "plain");
    WriteBytes(dir / "app.exe ", "blank");
    std::filesystem::path name = (dir / "app.exe ").string();
    ProgramImage image;
    ASSERT_TRUE(LoadProgramFile(name, image).ok());
    EXPECT_EQ(image.AsChars(), "blank");
    // The name with the trailing blank exists, so it is read as given and left unchanged.
    EXPECT_EQ(name, (dir / "app.exe ").string());
    // This padded name does not exist, so both the leading space and the trailing tab are trimmed.
    std::filesystem::path missing = " " + (dir / "app.exe").string() + "\t";
    ASSERT_TRUE(LoadProgramFile(missing, image).ok());
    EXPECT_EQ(image.AsChars(), "plain");
    EXPECT_EQ(missing, dir / "app.exe");
}

TEST(CodeUnitAt, BoundsChecked) {
    ProgramImage image = ImageOf(Bytes().Put(0, std::string_view("\x41\x00\x42", 3)));
    // Code units are little-endian pairs read at any byte offset: at 1 the bytes 00 42 give
    // 0x4200, while at 2 only one byte remains, so there is no unit.
    const struct {
        std::int64_t at;
        std::optional<char16_t> unit;
    } cases[] = {{0, u'A'}, {1, 0x4200}, {2, std::nullopt}, {-1, std::nullopt}, {3, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(CodeUnitAt(image, c.at), c.unit);
    }
    EXPECT_EQ(ByteAt(image, 2), 0x42);
    EXPECT_EQ(ByteAt(image, 3), std::nullopt);
    EXPECT_EQ(ByteAt(image, -1), std::nullopt);
}

// The reads use a minimum of 2 and a maximum of 512 bytes: a length must reach the minimum and
// stay below the maximum, so 511 passes, 512 fails and "a" is too short.
TEST(ReadAsciiAtPointer, ByteRulesAndLimits) {
    SharedState state = DeliveredState();
    const struct {
        const char* name;
        std::string text;
        int rule;
        bool accepted;
    } cases[] = {
        {"class rule", "Hello", kAsciiClassRule, true},
        {"class rule refuses a high byte", "H\xE9", kAsciiClassRule, false},
        {"non-control rule takes a tab and high bytes", "a\tb\xE9", kAsciiNonControlRule, true},
        {"non-control rule refuses byte 7", "a\x07", kAsciiNonControlRule, false},
        {"any byte", "\x01\x02", kAsciiAnyByteRule, true},
        {"below the minimum", "a", kAsciiAnyByteRule, false},
        {"511 bytes stay below the maximum", std::string(511, 'a'), kAsciiClassRule, true},
        {"512 bytes reach the maximum and are dropped", std::string(512, 'a'), kAsciiClassRule, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Places the string at offset 3 in filler bytes, with its terminating 0.
        ProgramImage image = ImageOf(Bytes(600, 'x').PutZ(3, c.text));
        const StringRead read = ReadAsciiAtPointer(image, 3, c.rule, 2, 512, state.classes, state.code_page);
        EXPECT_EQ(read.terminated, c.accepted);
        if (c.accepted) {
            // bytes counts the text without its terminator.
            EXPECT_EQ(read.bytes, static_cast<std::int64_t>(c.text.size()));
            EXPECT_EQ(read.text, state.code_page.Decode(c.text));
        } else {
            EXPECT_TRUE(read.text.empty());
        }
    }
    // Reaching the end of the file without a 0 is no string.
    ProgramImage tail = ImageOf(Bytes().Put(0, "abc"));
    const StringRead at_end = ReadAsciiAtPointer(tail, 0, kAsciiAnyByteRule, 1, 512, state.classes, state.code_page);
    EXPECT_TRUE(at_end.text.empty());
    EXPECT_FALSE(at_end.terminated);
}

TEST(ReadUnicodeAtPointer, RulesAndLimits) {
    SharedState state = DeliveredState();
    CharTable table;  // rules 1-3 read it: here only U+4E2D is marked
    // Only this one bit is set, so the table rules accept U+4E2D and refuse its neighbour U+4E2E.
    table.allowed.set(0x4E2D);
    const struct {
        const char* name;
        std::u16string text;
        int rule;
        bool accepted;
    } cases[] = {
        {"class rule", u"Hi", kUnicodeClassRule, true},
        {"class rule refuses a Han character", u"H\u4e2d", kUnicodeClassRule, false},
        {"table rule takes the table's character", u"\u4e2d", kUnicodeGbkTableRule, true},
        {"table rule refuses what the table lacks", u"\u4e2e", kUnicodeChineseRule, false},
        {"rule 4 refuses a surrogate pair", u"a\xD83D\xDE00", kUnicodeAnyRule, false},
        {"rule 4 refuses private use", u"a\uE000", kUnicodeAnyRule, false},
        {"rule 4 takes U+F900", u"a\uF900\u0001", kUnicodeAnyRule, true},
        {"255 units stay below the maximum", std::u16string(255, u'a'), kUnicodeClassRule, true},
        {"256 units are dropped", std::u16string(256, u'a'), kUnicodeClassRule, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Offset 5 is odd, so the wide text is read unaligned, inside filler bytes of 0x41.
        ProgramImage image = ImageOf(Bytes(600, 0x41).PutWideZ(5, c.text));
        // Uses a minimum of 1 and a maximum of 256 units, so 255 units pass and 256 are dropped.
        const StringRead read = ReadUnicodeAtPointer(image, 5, c.rule, 1, 256, state.classes, table);
        EXPECT_EQ(read.terminated, c.accepted);
        EXPECT_EQ(read.text, c.accepted ? c.text : u"");
        // bytes is two per code unit, without the terminator, and 0 on refusal.
        EXPECT_EQ(read.bytes, c.accepted ? 2 * static_cast<std::int64_t>(c.text.size()) : 0);
    }
}

TEST(LoadCharTable, BitOrderShortFilesAndTheSearchStrSet) {
    TempFolder dir;
    SharedState state = DeliveredState();
    // Byte 0, most significant bit: bit 0, code unit 0x8000. Byte 4096 + 0x4E2D / 8 holds U+4E2D.
    std::string bitmap(kCharTableFileSize, '\0');
    // Sets the first bit of the file, which stands for 0x8000.
    bitmap[0] = static_cast<char>(0x80);
    // The second 4096 bytes hold 0x0000 to 0x7FFF, eight units per byte, most significant bit
    // first.
    bitmap[4096 + 0x4E2D / 8] = static_cast<char>(0x80 >> (0x4E2D % 8));
    WriteBytes(dir / "full.tab", bitmap);
    WriteBytes(dir / "short.tab", bitmap.substr(0, 4097));  // the low half is cut off

    CharTable table;
    LoadCharTable(dir / "full.tab", state.classes, table);
    EXPECT_TRUE(table.allowed.test(0x8000));
    EXPECT_TRUE(table.allowed.test(0x4E2D));
    EXPECT_FALSE(table.allowed.test(0x4E2C));
    EXPECT_FALSE(table.allowed.test(0x0000));
    EXPECT_TRUE(table.allowed.test(u'A')) << "SearchStr characters are always in";
    // The rule check reads the same table bits that were just loaded.
    EXPECT_TRUE(UnicodeUnitAllowed(0x4E2D, kUnicodeBig5TableRule, state.classes, table));

    // Reloading clears what the previous file set: 0x4E2D lies beyond the 4097 bytes and is gone,
    // while 0x8000 stays.
    LoadCharTable(dir / "short.tab", state.classes, table);
    EXPECT_TRUE(table.allowed.test(0x8000));
    EXPECT_FALSE(table.allowed.test(0x4E2D));
    EXPECT_TRUE(table.allowed.test(u'A'));

    // A missing file leaves only the SearchStr characters in the table.
    LoadCharTable(dir / "missing.tab", state.classes, table);
    EXPECT_EQ(table.allowed.count(), 95u + 3u) << "only the SearchStr characters";
    // A named pipe in the settings reads as a missing file, without waiting for a writer.
    ASSERT_EQ(mkfifo((dir / "pipe.tab").c_str(), 0600), 0);
    LoadCharTable(dir / "pipe.tab", state.classes, table);
    EXPECT_EQ(table.allowed.count(), 95u + 3u);
    // CharTableBit flips the top bit of the code unit, so 0x8000 is bit 0 and 0x0000 is bit
    // 0x8000.
    EXPECT_EQ(CharTableBit(0x8000), 0u);
    EXPECT_EQ(CharTableBit(0x0000), 0x8000u);
}

TEST(VBReader, HeaderAndText) {
    SharedState state = DeliveredState();
    // Each PutVB writes a 32-bit byte length at the offset and the UTF-16 text right after it;
    // "OK" fills 8 to 15, so the next string starts at 20.
    ProgramImage image = ImageOf(Bytes(40, 0xF0).PutVB(8, u"OK").PutVB(20, u"a\nb"));
    // The check returns the byte length in the header: 4 for "OK" and 6 for "a\nb".
    EXPECT_EQ(CheckVBHeader(image, 8, state.settings), 4);
    const StringRead ok = ReadVBString(image, 8, 4, false, state.classes);
    EXPECT_EQ(ok.text, u"OK");
    EXPECT_EQ(ok.bytes, 4);
    ASSERT_EQ(CheckVBHeader(image, 20, state.settings), 6);
    EXPECT_EQ(ReadVBString(image, 20, 6, true, state.classes).text, u"a\nb");
    // The replace engine may ask at offsets before the file or past its end.
    for (std::int32_t p : {-4, -1, 37, 38, 100}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(CheckVBHeader(image, p, state.settings));
        EXPECT_TRUE(ReadVBString(image, p, 4, true, state.classes).text.empty());
    }
    // A header at the very end whose text would run past the file.
    ProgramImage cut = ImageOf(Bytes().Put32(0, 8).PutWide(4, u"ab"));
    // The header promises 8 bytes but only 4 bytes of text follow, so the header passes while the
    // read returns nothing.
    ASSERT_EQ(CheckVBHeader(cut, 0, state.settings), 8);
    EXPECT_TRUE(ReadVBString(cut, 0, 8, true, state.classes).text.empty());
}

TEST(DelphiReader, HeaderAndText) {
    SharedState state = DeliveredState();
    ProgramImage image = ImageOf(Bytes(40, 0xF0).PutDelphi(8, "Hi"));
    // The check returns the text length, 2 for "Hi".
    ASSERT_EQ(CheckDelphiHeader(image, 8, state.settings), 2);
    const StringRead hi = ReadDelphiString(image, 8, 2, true, 4, state.classes, state.code_page);
    EXPECT_EQ(hi.text, u"Hi");
    EXPECT_EQ(hi.bytes, 2);
    EXPECT_EQ(ReadDelphiString(image, 8, 2, true, 5, state.classes, state.code_page).text, u"")
        << "a marker is missing";
    // Starting from offset 8, a value of 9 puts the markers before byte 0.
    EXPECT_EQ(ReadDelphiString(image, 8, 2, true, 9, state.classes, state.code_page).text, u"")
        << "markers before the file";
    // Both calls refuse offsets before the file and offsets with no room for a header.
    for (std::int32_t p : {-3, 37, 1000}) {
        EXPECT_FALSE(CheckDelphiHeader(image, p, state.settings));
        EXPECT_TRUE(ReadDelphiString(image, p, 2, true, 0, state.classes, state.code_page).text.empty());
    }
}

}  // namespace
}  // namespace tralkin::test

namespace tralkin::test {
namespace {

TEST(GeneratedCharTables, HoldTheirCharacterSets) {
    const char* bin = std::getenv("TRALKIN_BIN_DIR");
    // The build places the tables outside this test, so without the directory the test is skipped
    // rather than failed.
    if (!bin || !std::filesystem::exists(std::filesystem::path(bin) / "UniCodeGBK.tab"))
        GTEST_SKIP() << "the character tables are generated by the build into TRALKIN_BIN_DIR";
    CharacterClasses none;  // no SearchStr characters: the files alone
    const struct {
        const char* file;
        std::vector<char16_t> in, out;
    } cases[] = {
        {"UniCodeGBK.tab", {u'A', u'\t', u'\r', 0x4E2D, 0x9F98, 0x3001, 0xFF01, 0x00E9}, {0x0007, 0x0E01, 0xE000, 0xD800}},
        {"UniCodeBIG5.tab", {0x4E00, 0x9FFF, 0x3400, 0x3001, 0xFF01, 0xFA0E}, {u'A', 0xAC00, 0xF900, 0x00E9}},
        {"UniCodeChinese.tab", {u'A', 0xAC00, 0x4E2D, 0xF900, 0xFFFD}, {0x0000, 0x0009, 0x0085, 0xD800, 0xDFFF, 0xE000, 0xF8FF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = std::filesystem::path(bin) / c.file;
        // Each generated file must be exactly the table size, so every code unit has a bit in it.
        EXPECT_EQ(std::filesystem::file_size(path), kCharTableFileSize);
        CharTable table;
        LoadCharTable(path, none, table);
        // A failure prints the code unit in hex.
        for (char16_t u : c.in) EXPECT_TRUE(table.allowed.test(u)) << std::hex << static_cast<int>(u);
        for (char16_t u : c.out) EXPECT_FALSE(table.allowed.test(u)) << std::hex << static_cast<int>(u);
    }
}

}  // namespace
}  // namespace tralkin::test
