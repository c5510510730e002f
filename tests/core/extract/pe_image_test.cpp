// PE image mapping and the pointer-driven scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "extract/pe_image.h"
#include "core/extract/extract_test_util.h"

namespace tralkin::test {
namespace {

// Answers questions as told and keeps them.
class RecordingEnvironment : public Environment {
public:
    // Stores the fixed reply that every call to Ask returns, whatever question or default it is
    // given.
    explicit RecordingEnvironment(bool answer) : answer_(answer) {}
    // Records the question and its default before answering, so a test can check both how often
    // the reader asked and which choice it offered as the default.
    bool Ask(const Message& question, bool default_answer) const override {
        questions.push_back(question);
        defaults.push_back(default_answer);
        return answer_;
    }
    // Mutable because Ask is const; each call appends one entry here and one in defaults, so the
    // two vectors always have the same length.
    mutable std::vector<Message> questions;
    mutable std::vector<bool> defaults;

private:
    bool answer_;
};

// A PE32 image at 0x400000: headers in the first 0x400 bytes, .text at
// file 0x400 (RVA 0x1000), .data at file 0x600 (RVA 0x3000), .bss without
// raw data.
PeBuilder StandardPe() {
    PeBuilder pe;
    // Each entry gives a name, an RVA, a file offset and a raw size; .bss has zero for both file
    // offset and raw size, so it holds no file bytes.
    pe.sections = {{".text", 0x1000, 0x400, 0x200}, {".data", 0x3000, 0x600, 0x200}, {".bss", 0x5000, 0, 0, 0x4000}};
    return pe;
}

// The default 0x800 bytes end exactly where the raw data of .data ends (0x600 + 0x200), so every
// raw byte that the section table promises exists in the buffer.
Bytes Build(const PeBuilder& pe, std::size_t size = 0x800) {
    Bytes bytes(size);
    pe.WriteInto(bytes);
    return bytes;
}

// Wraps the bytes as an image and reads its headers with the 1252 code page; the default
// Environment serves tests that need no answers to questions.
bool ReadHeaders(const Bytes& bytes, ImageMap& map, Message& message, const Environment& env = Environment()) {
    ProgramImage image = ImageOf(bytes);
    return ReadImageHeaders(image, CodePage::Default1252(), env, map, message);
}

TEST(ReadImageHeaders, BuildsTheSectionTable) {
    ImageMap map;
    Message message;
    ASSERT_TRUE(ReadHeaders(Build(StandardPe()), map, message));
    // There are four entries: a leading FileHead entry for the headers, then the three sections in
    // table order.
    ASSERT_EQ(map.sections.size(), 4u);
    EXPECT_EQ(map.sections[0].name, u"FileHead");
    EXPECT_EQ(map.sections[0].address_start, 0x400000u);
    // FileHead runs from the image base up to the address of the first section, 0x400000 + 0x1000.
    EXPECT_EQ(map.sections[0].address_end, 0x401000u);
    EXPECT_EQ(map.sections[0].file_end, 0) << "the .bss file start of 0 is the lowest";
    EXPECT_EQ(map.sections[1].name, u".text");
    // shift is the virtual address minus the file offset, 0x401000 - 0x400 = 0x400C00;
    // relative_shift does the same with the RVA, 0x1000 - 0x400 = 0xC00.
    EXPECT_EQ(map.sections[1].shift, 0x401000 - 0x400);
    EXPECT_EQ(map.sections[1].relative_shift, 0x1000 - 0x400);
    // .bss has no raw data, so it stays in the table but is marked invalid, and no address maps
    // into it.
    EXPECT_FALSE(map.sections[3].valid);
    EXPECT_EQ(map.low, 0x400000u);
    // high is the end of the raw data of .data, 0x403000 + 0x200; the invalid .bss at 0x405000
    // does not raise it.
    EXPECT_EQ(map.high, 0x403200u);
}

// ordinal is the 1-based index into map.sections, and 0 means unmapped; for example 0x4031FF lies
// in .data (entry 3) and maps to 0x600 + (0x4031FF - 0x403000) = 0x7FF.
TEST(MapAddress, Cases) {
    ImageMap map;
    Message message;
    ASSERT_TRUE(ReadHeaders(Build(StandardPe()), map, message));
    const struct {
        const char* name;
        std::uint64_t address;
        int ordinal;
        std::int64_t offset;
    } cases[] = {
        {"inside the headers", 0x400010, 1, 0x10},
        {"first byte of .text", 0x401000, 2, 0x400},
        {"last raw byte of .data", 0x4031FF, 3, 0x7FF},
        {"past the raw data of .text", 0x401200, 0, 0},
        {"inside .bss (no raw data)", 0x405000, 0, 0},
        {"below the image", 0x3FFFFF, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mapped = MapAddress(map, c.address);
        EXPECT_EQ(mapped.ordinal, c.ordinal);
        // The offset of an unmapped address has no meaning, so it is compared only when the case
        // expects a hit.
        if (c.ordinal) {
            EXPECT_EQ(mapped.offset, c.offset);
        }
    }
}

TEST(MapAddress, OverlappingSectionsGoToTheFirstInTableOrder) {
    PeBuilder pe;
    // wide covers RVAs 0x1000 to 0x3000, so it contains all of late; the 0x3000-byte file holds
    // the raw data of wide, which ends at 0x200 + 0x2000.
    pe.sections = {{"late", 0x2000, 0x400, 0x100}, {"wide", 0x1000, 0x200, 0x2000}};
    ImageMap map;
    Message message;
    ASSERT_TRUE(ReadHeaders(Build(pe, 0x3000), map, message));
    // 0x402010 lies in both sections; late comes first and gives 0x400 + 0x10 = 0x410, where wide
    // would have given 0x200 + 0x1010 = 0x1210.
    EXPECT_EQ(MapAddress(map, 0x402010).ordinal, 2);
    EXPECT_EQ(MapAddress(map, 0x402010).offset, 0x410);
    // 0x401010 lies only in wide, the third entry, so it maps to 0x200 + 0x10 = 0x210.
    EXPECT_EQ(MapAddress(map, 0x401010).ordinal, 3);
    EXPECT_EQ(MapAddress(map, 0x401010).offset, 0x210);
}

TEST(ReadImageHeaders, SectionTableFollowsTheOptionalHeaderSize) {
    // EFI images have a 144-byte optional header; the table starts right after it.
    for (int optional_size : {144, 224, 256}) {
        SCOPED_TRACE(optional_size);
        PeBuilder pe = StandardPe();
        pe.optional_size = optional_size;
        ImageMap map;
        Message message;
        // .text must be found and mapped as in the standard image whatever the optional header
        // size, which shows the table is located from that size.
        ASSERT_TRUE(ReadHeaders(Build(pe), map, message));
        EXPECT_EQ(map.sections[1].name, u".text");
        EXPECT_EQ(MapAddress(map, 0x401000).offset, 0x400);
    }
}

TEST(ReadImageHeaders, Pe32PlusTakesTheEightByteImageBase) {
    PeBuilder pe = StandardPe();
    pe.pe32_plus = true;
    pe.image_base = 0x140000000ull;
    ImageMap map;
    Message message;
    ASSERT_TRUE(ReadHeaders(Build(pe), map, message));
    EXPECT_TRUE(map.pe32_plus);
    EXPECT_EQ(map.sections[1].address_start, 0x140001000ull);
    // 0x140003004 is four bytes into .data, so it maps to 0x600 + 4.
    EXPECT_EQ(MapAddress(map, 0x140003004ull).offset, 0x604);
}

TEST(ReadImageHeaders, Failures) {
    PeBuilder no_sections = StandardPe();
    no_sections.sections.clear();
    Bytes far_pe = Build(StandardPe());
    // Points e_lfanew at 0x1000, past the end of the 0x800-byte file.
    far_pe.Put32(60, 0x1000);
    PeBuilder far_table = StandardPe();
    // Pushes the table far out: it starts at 0x80 + 4 + 20 + 0xF000 = 0xF098, so the third 40-byte
    // header runs from 0xF0E8 to 0xF110, past the 0xF100 (61696) bytes that are written.
    far_table.optional_size = 0xF000;
    PeBuilder cut_table = StandardPe();
    // In the 0x500-byte file the table starts at 0x80 + 24 + 0xE0 = 0x178 and holds 22 whole
    // headers; the 23rd starts at 0x178 + 22 * 40 = 0x4E8 and would end at 0x510, past byte 1280.
    cut_table.section_count = 30;
    Bytes not_pe = Build(StandardPe());
    // Overwrites the signature at 0x80, where the PE header is found, so it reads 4E 45 00 00.
    not_pe.Put(0x80, "NE");
    // Too short to hold the four-byte e_lfanew field at 0x3C.
    Bytes tiny(40);
    // Offset 60 lies beyond the end: the reads fall back to the current place,
    // where these bytes happen to read as a signature and a section count.
    Bytes tiny_pe = Bytes(40).Put32(0, 0x1000).Put(4, std::string_view("PE\0\0", 4)).Put16(8, 1);

    // The line under the failure names what was read and where: the first
    // read beyond the end when there was one.
    const struct {
        const char* name;
        Bytes bytes;
        int message;
        int detail;
        std::vector<std::u16string> args;
    } cases[] = {
        {"no PE signature", not_pe, kMsgNoPeSignature, kMsgPeSignatureMissing, {u"0x80", u"4E 45 00 00"}},
        {"no sections", Build(no_sections), kMsgNoSections, kMsgPeSectionCount, {u"0x86", u"0"}},
        {"PE header past the end", far_pe, kMsgNoPeSignature, kMsgPeFieldPastEnd, {u"Signature", u"0x1000", u"2048"}},
        // The builder grows the file to hold all but the last 16 bytes of the table.
        {"section table past the end", Build(far_table), kMsgHeaderBeyondEnd, kMsgPeSectionPastEnd,
         {u"3", u"3", u"0xF0E8", u"61696"}},
        {"section table cut by the end", Build(cut_table, 0x500), kMsgHeaderBeyondEnd, kMsgPeSectionPastEnd,
         {u"23", u"30", u"0x4E8", u"1280"}},
        {"file shorter than offset 60", tiny, kMsgNoPeSignature, kMsgPeFieldPastEnd, {u"e_lfanew", u"0x3C", u"40"}},
        {"short file reading as a signature", tiny_pe, kMsgHeaderBeyondEnd, kMsgPeFieldPastEnd,
         {u"e_lfanew", u"0x3C", u"40"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageMap map;
        Message message;
        // Every failure gives a two-line message: the summary number, a newline piece, then a
        // detail piece whose arguments name the field or header, its offset and the file size.
        EXPECT_FALSE(ReadHeaders(c.bytes, map, message));
        EXPECT_EQ(message.FirstNumber(), c.message);
        ASSERT_EQ(message.pieces.size(), 3u) << EnglishText(message);
        EXPECT_EQ(message.pieces[1].text, u"\n");
        EXPECT_EQ(message.pieces[2].number, c.detail);
        EXPECT_EQ(message.pieces[2].args, c.args) << EnglishText(message);
    }
}

TEST(ReadImageHeaders, HeaderFailureReadsInTheInterfaceLanguage) {
    PeBuilder cut_table = StandardPe();
    cut_table.section_count = 30;
    ImageMap map;
    Message message;
    ASSERT_FALSE(ReadHeaders(Build(cut_table, 0x500), map, message));
    const std::u16string chinese = DeliveredMessages(u"ChineseSimplified").Render(message);
    // rfind from position 0 can only match at the start, so this checks that the rendered message
    // begins with the translated summary.
    EXPECT_EQ(chinese.rfind(DeliveredMessages(u"ChineseSimplified").Text(kMsgHeaderBeyondEnd), 0), 0u);
    EXPECT_NE(chinese.find(u"偏移量 0x4E8 处的第 23 个节头（共 30 个）超出了文件末尾（文件只有 1280 字节）"),
              std::u16string::npos)
        << ToUtf8(chinese);
    EXPECT_EQ(chinese.find(u"section"), std::u16string::npos) << "no English in a Chinese interface";
}

TEST(ReadImageHeaders, MoreThanFortySectionsAsksFirst) {
    PeBuilder pe;
    // There are 41 sections, one over the threshold of 40; each has its own RVA and 16 raw bytes
    // at 0x2000 + 0x10 * k, all inside the 0x3000-byte file.
    for (int k = 0; k < 41; ++k) pe.sections.push_back({"s" + std::to_string(k), 0x1000u * (k + 1), 0x2000u + 0x10u * k, 0x10});
    const Bytes bytes = Build(pe, 0x3000);
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        RecordingEnvironment env(answer);
        ImageMap map;
        Message message;
        // The reader asks exactly once and returns whatever the environment answers.
        EXPECT_EQ(ReadHeaders(bytes, map, message, env), answer);
        ASSERT_EQ(env.questions.size(), 1u);
        EXPECT_FALSE(env.defaults[0]) << "Cancel is the default";
        const auto& pieces = env.questions[0].pieces;
        ASSERT_EQ(pieces.size(), 5u);
        EXPECT_EQ(pieces[0].number, kMsgManySectionsBefore);
        // The question is split around the limit itself, then adds the section count line with the
        // place the count was read (0x86) and its value.
        EXPECT_EQ(pieces[1].text, u"40");
        EXPECT_EQ(pieces[2].number, kMsgManySectionsAfter);
        EXPECT_EQ(pieces[3].text, u"\n");
        EXPECT_EQ(pieces[4].number, kMsgPeSectionCount);
        EXPECT_EQ(pieces[4].args, (std::vector<std::u16string>{u"0x86", u"41"}));
        // Declining is not an error, so no failure message is produced for either answer.
        EXPECT_TRUE(message.Empty());
        if (answer) {
            // This is the 41 sections plus the FileHead entry.
            EXPECT_EQ(map.sections.size(), 42u);
        }
    }
}

// The rule as stated: every value at every offset, in range and mapped, sorted, once each.
std::vector<std::uint64_t> NaivePointers(const ImageMap& map, const ProgramImage& image) {
    // A set both sorts the addresses and removes repeats.
    std::set<std::uint64_t> found;
    const int width = map.pe32_plus ? 8 : 4;
    // Every byte offset is tried, aligned or not, with the pointer width chosen by PE32 or PE32+.
    for (std::int64_t i = 0; i + width <= image.length; ++i) {
        const std::uint64_t v = width == 4 ? Le32(image.bytes.data() + i) : Le64(image.bytes.data() + i);
        if (v < map.low || v >= map.high) continue;
        const auto mapped = MapAddress(map, v);
        // An address counts only if it maps to a section entry and lands on a byte that the file
        // actually holds.
        if (mapped.ordinal >= 1 && mapped.offset >= 0 && mapped.offset < image.length) found.insert(v);
    }
    return {found.begin(), found.end()};
}

TEST(CollectPointers, AgreesWithTheRuleOnRandomImages) {
    // A fixed seed makes every run build the same 40 images, alternating between PE32 and PE32+.
    std::mt19937_64 rng(11);
    for (int round = 0; round < 40; ++round) {
        PeBuilder pe = StandardPe();
        pe.pe32_plus = round % 2 == 1;
        pe.image_base = pe.pe32_plus ? 0x180000000ull : 0x10000000ull;
        Bytes bytes = Build(pe);
        // Pointers into every section and the headers, some repeated, plus noise.
        for (int k = 0; k < 200; ++k) {
            // RVAs below 0x5000 hit the headers, .text, .data and the unmapped gaps between them,
            // and the gaps must not be collected.
            const std::uint64_t rva = rng() % 0x5000;
            // Write positions stay between 0x400 and 0x7EF, so even an eight-byte value ends
            // inside the 0x800-byte file; writes may overlap and leave mixed values, which act as
            // noise.
            const std::size_t at = 0x400 + rng() % 0x3F0;
            bytes.PutLe(at, pe.image_base + rva, pe.pe32_plus ? 8 : 4);
        }
        ProgramImage image = ImageOf(bytes);
        ImageMap map;
        Message message;
        ASSERT_TRUE(ReadImageHeaders(image, CodePage::Default1252(), Environment(), map, message));
        // The fast collector must return exactly the sorted, repeat-free list of the naive scan.
        EXPECT_EQ(CollectPointers(map, image), NaivePointers(map, image)) << "round " << round;
    }
}

TEST(CollectPointers, OneCandidatePerDistinctAddress) {
    Bytes bytes = Build(StandardPe());
    // Writes ten copies of one address into .data.
    for (int k = 0; k < 10; ++k) bytes.Put32(0x600 + 8 * k, 0x401010);
    ProgramImage image = ImageOf(bytes);
    ImageMap map;
    Message message;
    ASSERT_TRUE(ReadImageHeaders(image, CodePage::Default1252(), Environment(), map, message));
    const auto pointers = CollectPointers(map, image);
    EXPECT_EQ(std::count(pointers.begin(), pointers.end(), 0x401010u), 1);
}

// A PE32 whose .data holds strings and .text holds pointers to them.
struct PointerFixture {
    Bytes bytes = Build(StandardPe());
    // Converts a .data file offset to its PE32 address, so 0x610 becomes 0x403000 + 0x10 =
    // 0x403010, and stores it at from.
    void Point(std::size_t from, std::uint32_t file_offset) { bytes.Put32(from, 0x403000 + (file_offset - 0x600)); }
};

// Reads the headers, runs the ASCII pointer scan with the given rule and exclude flag, and returns
// what the scan wrote.
std::vector<Found> ScanAsciiPointers(const Bytes& bytes, int rule, bool exclude, SharedState& state) {
    ProgramImage image = ImageOf(bytes);
    ImageMap map;
    Message message;
    EXPECT_TRUE(ReadImageHeaders(image, state.code_page, Environment(), map, message));
    ComparisonWriter out(state.escape_map, state.code_page);
    ScanAsciiByPointers(image, map, rule, exclude, state.settings, state.classes, state.code_page, out);
    // The ImageBase field points at the "MZ" of the headers; only the sections matter here.
    std::vector<Found> found = FoundOf(out, state);
    std::erase_if(found, [](const Found& f) { return f.position < 0x400; });
    return found;
}

TEST(ScanAsciiByPointers, Cases) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::uint32_t> targets;  // file offsets the pointers name
        int rule;
        bool exclude;
        std::vector<Found> expected;
    } cases[] = {
        {"two pointers, one address", "Hello", {0x610, 0x610}, 0, false, {{0x610, u"Hello"}}},
        {"a pointer into the middle gives the tail", "Hello", {0x610, 0x612}, 0, false,
         {{0x610, u"Hello"}, {0x612, u"llo"}}},
        {"not with overlaps excluded", "Hello", {0x610, 0x612}, 0, true, {{0x610, u"Hello"}}},
        {"rule 1 takes a tab", "a\tb", {0x610}, 1, false, {{0x610, u"a\tb"}}},
        {"rule 1 refuses byte 7", "a\x07", {0x610}, 1, false, {}},
        {"rule 2 takes byte 7", "a\x07", {0x610}, 2, false, {{0x610, u"a\x07"}}},
        {"rule 0 refuses byte 7", "a\x07", {0x610}, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedState state = DeliveredState();
        PointerFixture f;
        f.bytes.PutZ(0x610, c.text);
        // The pointers go into .text, eight bytes apart, starting at its first byte.
        std::size_t from = 0x400;
        for (auto t : c.targets) {
            f.Point(from, t);
            from += 8;
        }
        EXPECT_EQ(ScanAsciiPointers(f.bytes, c.rule, c.exclude, state), c.expected);
    }
}

TEST(ScanUnicodeByPointers, TailsOverlapsAndLengths) {
    SharedState state = DeliveredState();
    PointerFixture f;
    f.bytes.PutWideZ(0x620, u"Hello");
    f.Point(0x400, 0x620);
    // 0x624 is two code units into "Hello", so this pointer yields the tail "llo".
    f.Point(0x408, 0x624);
    f.Point(0x410, 0x62C);  // the terminator itself: nothing
    for (bool exclude : {false, true}) {
        SCOPED_TRACE(exclude);
        ProgramImage image = ImageOf(f.bytes);
        ImageMap map;
        Message message;
        ASSERT_TRUE(ReadImageHeaders(image, state.code_page, Environment(), map, message));
        ComparisonWriter out(state.escape_map, state.code_page);
        CharTable table;
        ScanUnicodeByPointers(image, map, kUnicodeClassRule, exclude, state.settings, state.classes, table, out);
        std::vector<Found> expected = {{0x620, u"Hello"}};
        // The tail inside a string already found is kept only when overlaps are not excluded.
        if (!exclude) expected.push_back({0x624, u"llo"});
        std::vector<Found> found = FoundOf(out, state);
        std::erase_if(found, [](const Found& f) { return f.position < 0x400; });
        EXPECT_EQ(found, expected);
    }
}

TEST(ScanAsciiByPointers, Pe32PlusFollowsEightBytePointers) {
    SharedState state = DeliveredState();
    PeBuilder pe = StandardPe();
    pe.pe32_plus = true;
    pe.image_base = 0x140000000ull;
    Bytes bytes = Build(pe);
    bytes.PutZ(0x610, "Wide world");
    // This is the full eight-byte address of offset 0x610 in .data.
    bytes.Put64(0x400, 0x140003010ull);
    bytes.Put32(0x410, 0x40003010);  // only the low half: no pointer in a PE32+ image
    bytes.PutZ(0x700, "lonely");
    // Read as eight bytes, these values fall below the image base 0x140000000, so neither the word
    // at 0x410 nor the one naming "lonely" at 0x700 counts.
    bytes.Put32(0x420, 0x40003100);
    EXPECT_EQ(ScanAsciiPointers(bytes, 0, false, state), (std::vector<Found>{{0x610, u"Wide world"}}));
}

}  // namespace
}  // namespace tralkin::test
