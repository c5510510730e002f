// The walking scanners on small byte layouts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "extract/scanners.h"
#include "core/extract/extract_test_util.h"

namespace tralkin::test {
namespace {

// One table row: a traced name, the image bytes, the entries expected with their offsets and
// texts, and optional limits; a negative limit makes the loop below pass 2 for the minimum and 512
// for the maximum.
struct ScanCase {
    const char* name;
    Bytes bytes;
    std::vector<Found> expected;
    std::int32_t min = -1;  // -1: the delivered default
    std::int32_t max = -1;
};

// In the maximum case "ABCDEF" sits at 100 with its 0 at 106. That run of 6 is above the maximum
// of 4, so the start moves to 100 + 6 - 4 = 102 and the text becomes "CDEF"; "GH" then starts
// right after that 0. The 0xF0 filler never joins a run here, since every expected offset is where
// the text was put.
TEST(ScanAscii, PlainWayCases) {
    const ScanCase cases[] = {
        {"AB then 0 at offset 10", Bytes(20, 0xF0).PutZ(10, "AB"), {{10, u"AB"}}},
        {"a single letter is below the minimum", Bytes(20, 0xF0).PutZ(10, "A"), {}},
        {"a run reaching the end of the file", Bytes(4, 0xF0).Put(2, "AB"), {}},
        {"maximum 4 keeps the rightmost characters", Bytes(110, 0xF0).PutZ(100, "ABCDEF").PutZ(107, "GH"),
         {{102, u"CDEF"}, {107, u"GH"}}, 2, 4},
        {"a refused byte drops the run; the next start is after it",
         Bytes(20, 0x01).Put(0, "AB").PutByte(2, 0x01).PutZ(3, "CD"), {{3, u"CD"}}},
        {"one byte file", Bytes(1, 'A'), {}},
        {"strings back to back", Bytes(8).PutZ(0, "ab").PutZ(3, "cd").PutZ(6, "e"), {{0, u"ab"}, {3, u"cd"}}},
        {"escaped characters survive the file", Bytes(8).PutZ(1, "a\tb\\"), {{1, u"a\tb\\"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own delivered state, so no case sees classes changed by another.
        SharedState state = DeliveredState();
        ProgramImage image = ImageOf(c.bytes);
        ComparisonWriter out(state.escape_map, state.code_page);
        ScanAscii(image, c.min >= 0 ? c.min : 2, c.max >= 0 ? c.max : 512, state.classes, out);
        EXPECT_EQ(FoundOf(out, state), c.expected);
    }
}

// Marking U+00E9 lets byte 0xE9 continue the run, and it comes back as the character of the same
// value, so "caf" plus 0xE9 at offset 2 is reported as café.
TEST(ScanAscii, HighBytesAllowedByTheClassesBecomeLatin1Characters) {
    SharedState state = DeliveredState();
    MarkCharacters(state.classes, u"\u00e9");
    ProgramImage image = ImageOf(Bytes(8).PutZ(2, "caf\xe9"));
    ComparisonWriter out(state.escape_map, state.code_page);
    ScanAscii(image, 2, 512, state.classes, out);
    EXPECT_EQ(FoundOf(out, state), (std::vector<Found>{{2, u"caf\u00e9"}}));
}

TEST(ScanAscii, PlainWayMatchesTheRunReader) {
    // The fast plain loop must agree with ReadAsciiRun walked by the rules.
    std::mt19937 rng(7);
    SharedState state = DeliveredState();
    for (int round = 0; round < 50; ++round) {
        Bytes bytes(1 + rng() % 300);
        // Two zeros among eight symbols make terminators frequent, and byte 1, refused by the
        // delivered classes in the case table above, stops runs without ending them properly.
        const char alphabet[] = {0, 0, 'a', 'b', '\t', 1, '\\', 'Z'};
        for (std::size_t k = 0; k < bytes.size(); ++k) bytes.PutByte(k, static_cast<std::uint8_t>(alphabet[rng() % 8]));
        ProgramImage image = ImageOf(bytes);
        ComparisonWriter fast(state.escape_map, state.code_page), slow(state.escape_map, state.code_page);
        // Min is 1 to 3 and max 1 to 6, drawn apart, so the maximum can fall below the minimum and
        // then cuts runs the minimum let through.
        const std::int32_t min = 1 + rng() % 3, max = 1 + rng() % 6;
        ScanAscii(image, min, max, state.classes, fast);
        // Starts stop two bytes before the end: a start at the last byte could only form a run
        // with no terminator after it, which never counts.
        for (std::int64_t i = 0; i <= image.length - 2;) {
            // Refused or zero bytes cannot start a run, and the walk steps one byte past them.
            if (!state.classes.ByteAllowed(image.bytes[i]) || image.bytes[i] == 0) {
                ++i;
                continue;
            }
            const StringRead read = ReadAsciiRun(image, i, state.classes);
            std::u16string text = read.text;
            const std::int64_t run = read.bytes;
            if (read.terminated && run >= min) {
                std::int64_t start = i;
                // Longer runs keep their rightmost max characters: with a run of 5 and max 3, the
                // entry starts at i + 2 and holds the last three characters.
                if (run > max) {
                    start = i + run - max;
                    text = text.substr(text.size() - max);
                }
                slow.Add(start, text);
            }
            // The next start is past the run and the byte that ended it, so no offset inside a run
            // is tried again; a 3-byte run at 10 resumes at 14.
            i += run + 1;
        }
        // ASSERT stops at the first failing round, whose number goes into the message.
        ASSERT_EQ(fast.Bytes(), slow.Bytes()) << "round " << round;
    }
}

// The same cross-check for 16-bit units: candidates at every byte offset, with run lengths and
// limits counted in bytes.
TEST(ScanUnicode, PlainWayMatchesTheRunReader) {
    std::mt19937 rng(5);
    SharedState state = DeliveredState();
    for (int round = 0; round < 60; ++round) {
        Bytes bytes(1 + rng() % 300);
        // With three zeros among eight symbols, about one byte pair in seven (3/8 squared) is a
        // zero unit that can end a run.
        const std::uint8_t alphabet[] = {0, 0, 0, 'a', 'b', '\t', 1, 0x4E};
        for (std::size_t k = 0; k < bytes.size(); ++k) bytes.PutByte(k, alphabet[rng() % 8]);
        ProgramImage image = ImageOf(bytes);
        ComparisonWriter fast(state.escape_map, state.code_page), slow(state.escape_map, state.code_page);
        // Both limits are even byte counts: min 2, 4 or 6 and max 2 to 12.
        const std::int32_t min = 2 * (1 + rng() % 3), max = 2 * (1 + rng() % 6);
        ScanUnicode(image, min, max, state.classes, fast);
        // Offsets up to length - 3 always have both bytes of a unit, which the ASSERT below
        // requires; at length - 2 a unit would fit, but no terminator after it.
        for (std::int64_t i = 0; i <= image.length - 3;) {
            const std::optional<char16_t> unit = CodeUnitAt(image, i);
            ASSERT_TRUE(unit);
            if (*unit == 0 || !state.classes.WideAllowed(*unit)) {
                ++i;
                continue;
            }
            const StringRead read = ReadUnicodeRun(image, i, state.classes);
            std::u16string text = read.text;
            const std::int64_t run = read.bytes;
            if (read.terminated && run >= min) {
                std::int64_t start = i;
                if (run > max) {
                    start = i + run - max;
                    // The cut counts units, so the byte maximum is halved: a run of 8 with max 4
                    // starts at i + 4 and keeps the last two units.
                    text = text.substr(text.size() - max / 2);
                }
                slow.Add(start, text);
            }
            // Steps over the run and the unit that ended it; a 4-byte run at 7 resumes at 13.
            i += run + 2;
        }
        ASSERT_EQ(fast.Bytes(), slow.Bytes()) << "round " << round;
    }
}

// "ABCD" at 100 is 8 bytes ended by a zero unit at 108, above the 4-byte maximum, so it is
// reported from 104 as "CD", and "E" follows at 110. In the refused-unit case the run "AB" at 0 is
// ended by 0x4E2D at 4 rather than by a zero unit, so nothing is reported and the next candidate
// is 6. The last case's 4-byte minimum drops the one-unit "A".
TEST(ScanUnicode, PlainWayCases) {
    const ScanCase cases[] = {
        {"AB at offset 40", Bytes(50, 0xF0).PutWideZ(40, u"AB"), {{40, u"AB"}}},
        {"odd offsets are candidates", Bytes(50, 0xF0).PutWideZ(41, u"AB"), {{41, u"AB"}}},
        {"maximum 2 characters keeps the last two", Bytes(120, 0xF0).PutWideZ(100, u"ABCD").PutWideZ(110, u"E"),
         {{104, u"CD"}, {110, u"E"}}, 2, 4},
        {"a run reaching the end of the file", Bytes(6, 0xF0).PutWide(2, u"AB"), {}},
        {"a refused unit: next candidate two bytes past it",
         Bytes(20, 0xF0).PutWide(0, u"AB").Put16(4, 0x4E2D).PutWideZ(6, u"C"), {{6, u"C"}}},
        {"minimum 2 characters drops one", Bytes(20, 0xF0).PutWideZ(2, u"A").PutWideZ(8, u"BC"), {{8, u"BC"}}, 4, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedState state = DeliveredState();
        ProgramImage image = ImageOf(c.bytes);
        ComparisonWriter out(state.escape_map, state.code_page);
        ScanUnicode(image, c.min >= 0 ? c.min : 2, c.max >= 0 ? c.max : 512, state.classes, out);
        EXPECT_EQ(FoundOf(out, state), c.expected);
    }
}

// Each expected text starts four bytes after its PutDelphi offset. In the fourth case the 14-byte
// text from 204 would end at 218, where 'y' is written instead of a 0, so that string is refused,
// while "ok", put at 210 inside it, is still found at 214.
TEST(ScanDelphi, Cases) {
    struct DelphiCase {
        const char* name;
        Bytes bytes;
        bool unrestricted;
        std::vector<Found> expected;
    };
    const DelphiCase cases[] = {
        {"ABC at 200 with four markers", Bytes(230, 0xF0).PutDelphi(200, "ABC").PutDelphi(216, "DE"), false,
         {{204, u"ABC"}, {220, u"DE"}}},
        {"three markers are not enough", Bytes(230, 0xF0).PutDelphi(200, "ABC", 3), false, {}},
        {"length 1 is below the minimum", Bytes(230, 0xF0).PutDelphi(200, "A"), false, {}},
        {"no terminating 0; a string starting inside the refused one is found",
         Bytes(240, 0xF0).PutDelphi(200, std::string(14, 'x')).PutDelphi(210, "ok").PutByte(218, 'y'), true,
         {{214, u"ok"}}},
        {"a line feed needs the unrestricted mode", Bytes(230, 0xF0).PutDelphi(200, "a\nb\x01"), false, {}},
        {"unrestricted accepts control bytes", Bytes(230, 0xF0).PutDelphi(200, "a\nb\x01"), true, {{204, u"a\nb\x01"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedState state = DeliveredState();
        ProgramImage image = ImageOf(c.bytes);
        ComparisonWriter out(state.escape_map, state.code_page);
        // The unrestricted flag decides between accepting control bytes such as a line feed and
        // checking each byte against the classes, as the last two cases show.
        ScanDelphi(image, state.settings, c.unrestricted, state.classes, state.code_page, out);
        EXPECT_EQ(FoundOf(out, state), c.expected);
    }
}

TEST(ScanDelphi, DoubleByteTextIsDecodedInTheCodePage) {
    SharedState state = DeliveredState();
    auto gbk = CodePage::Open("936");
    ASSERT_TRUE(gbk);
    state.code_page = *gbk;
    // 取消 in GBK; the class mode needs each byte marked as a code unit below 256.
    const std::string text = "\xC8\xA1\xCF\xFB";
    ProgramImage image = ImageOf(Bytes(40, 0xF0).PutDelphi(10, text));
    ComparisonWriter unrestricted(state.escape_map, state.code_page), classes(state.escape_map, state.code_page);
    // With the GBK code page, the unrestricted scan turns the four bytes into two characters,
    // reported four bytes after the string's offset.
    ScanDelphi(image, state.settings, true, state.classes, state.code_page, unrestricted);
    EXPECT_EQ(FoundOf(unrestricted, state), (std::vector<Found>{{14, u"\u53d6\u6d88"}}));
    // Class mode checks the raw bytes, and these four are outside the delivered classes, so
    // nothing is written.
    ScanDelphi(image, state.settings, false, state.classes, state.code_page, classes);
    EXPECT_EQ(classes.EntryCount(), 0);
    MarkCharacters(state.classes, u"\u00C8\u00A1\u00CF\u00FB");
    ComparisonWriter marked(state.escape_map, state.code_page);
    ScanDelphi(image, state.settings, false, state.classes, state.code_page, marked);
    // Only the count is checked, not the decoded text.
    EXPECT_EQ(marked.EntryCount(), 1);
}

// The length field counts bytes of text that follow it, so "OK" needs 4, and lengths of 6 or 3 are
// refused. Strings put at 96 and 106 come back at 100 and 110, since the text follows a 4-byte
// field.
TEST(ScanVB, Cases) {
    struct VBCase {
        const char* name;
        Bytes bytes;
        bool unrestricted = false;
        bool only_even = true;
        std::vector<Found> expected;
    };
    const VBCase cases[] = {
        {"OK at 96, resuming at 106", Bytes(120, 0xF0).PutVB(96, u"OK").PutVB(106, u"Go"), false, true,
         {{100, u"OK"}, {110, u"Go"}}},
        {"length 6 with only two characters", Bytes(120, 0xF0).Put32(96, 6).PutWideZ(100, u"OK"), false, true, {}},
        {"length 600 is above the maximum", Bytes(1300, 0xF0).Put32(96, 600).PutWideZ(100, std::u16string(300, u'a')),
         false, true, {}},
        {"odd length refused with only-even on", Bytes(120, 0xF0).Put32(96, 3).PutWideZ(100, u"OK"), false, true, {}},
        {"odd length refused by the length comparison", Bytes(120, 0xF0).Put32(96, 3).PutWideZ(100, u"OK"), false,
         false, {}},
        {"unrestricted accepts line feeds", Bytes(120, 0xF0).PutVB(96, u"a\nb"), true, true, {{100, u"a\nb"}}},
        {"class mode refuses a line feed outside the classes", Bytes(120, 0xF0).PutVB(96, u"a\x01"), false, true, {}},
        {"a zero length is never an entry", Bytes(20, 0xF0).Put32(4, 0).Put16(8, 0), true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedState state = DeliveredState();
        // only_even varies per case, so the odd length 3 is checked both with the even test on and
        // with it off.
        state.settings.VBOnlySearchEven = c.only_even;
        state.settings.VBStrMinLen = 0;  // lets the zero-length case reach the reader
        ProgramImage image = ImageOf(c.bytes);
        ComparisonWriter out(state.escape_map, state.code_page);
        ScanVB(image, state.settings, c.unrestricted, state.classes, out);
        EXPECT_EQ(FoundOf(out, state), c.expected);
    }
}

// ---- the plain scans read in windows against the rules walked byte by byte ----

// The plain ASCII rules one offset at a time: a run of allowed bytes ended by
// a 0, at least min_len long, its rightmost max_len characters kept; the
// next start is after the byte that ended the run.
void ReferenceAscii(const std::vector<std::uint8_t>& b, std::int32_t min_len, std::int32_t max_len,
                    const CharacterClasses& classes, ComparisonWriter& out) {
    const std::int64_t n = static_cast<std::int64_t>(b.size());
    // A 0 byte is never part of a run, so it can end one but never extend it.
    auto allowed = [&](std::int64_t p) { return b[p] != 0 && classes.ByteAllowed(b[p]); };
    for (std::int64_t i = 0; i < n;) {
        if (!allowed(i)) {
            ++i;
            continue;
        }
        std::int64_t j = i;
        while (j < n && allowed(j)) ++j;
        std::int64_t run = j - i;
        // A run counts only if a 0 byte follows inside the buffer; a run ended by a refused byte
        // or by the end of the file gives nothing.
        if (j < n && b[j] == 0 && run >= min_len) {
            std::int64_t start = i;
            if (run > max_len) {
                // The kept length is clamped at 0, so a negative maximum still gives a start
                // between i and j; for max -3 and a run of 5, keep is 0 and start is i + 5 = j.
                const std::int64_t keep = std::max<std::int64_t>(max_len, 0);
                start = i + run - keep;
                run = keep;
            }
            out.AddLatin1(start, std::string_view(reinterpret_cast<const char*>(b.data() + start),
                                                  static_cast<std::size_t>(run)));
        }
        // The next start skips the byte that ended the run; when the run reached the end, j + 1 is
        // past n and the loop stops.
        i = j + 1;
    }
}

// The plain Unicode rules one offset at a time: a candidate at every byte
// offset, steps of one code unit, the next candidate just past the unit
// that ended a run.
void ReferenceUnicode(const std::vector<std::uint8_t>& b, std::int32_t min_bytes, std::int32_t max_bytes,
                      const CharacterClasses& classes, ComparisonWriter& out) {
    const std::int64_t n = static_cast<std::int64_t>(b.size());
    // Units are little-endian: bytes 2D 4E give 0x4E2D.
    auto unit = [&](std::int64_t p) { return static_cast<char16_t>(b[p] | (b[p + 1] << 8)); };
    // The bound check comes first, so unit never reads a byte past the end.
    auto allowed = [&](std::int64_t p) { return p + 2 <= n && unit(p) != 0 && classes.WideAllowed(unit(p)); };
    // A refused offset advances by one byte, so odd offsets are candidates too.
    for (std::int64_t i = 0; i + 2 <= n;) {
        if (!allowed(i)) {
            ++i;
            continue;
        }
        std::int64_t j = i;
        while (allowed(j)) j += 2;
        std::int64_t run = j - i;
        // The terminator must be a whole zero unit inside the buffer; a run ended by a refused
        // unit, by a lone last byte or by the end gives nothing.
        if (j + 2 <= n && unit(j) == 0 && run >= min_bytes) {
            std::int64_t start = i;
            if (run > max_bytes) {
                // The kept length is rounded down to whole units and clamped at 0: a 5-byte
                // maximum keeps 4 bytes, and a negative one keeps none.
                const std::int64_t keep = std::max<std::int64_t>(max_bytes / 2, 0) * 2;
                start = i + run - keep;
                run = keep;
            }
            std::u16string text;
            for (std::int64_t k = start; k < start + run; k += 2) text += unit(k);
            out.Add(start, text);
        }
        // Skips the unit that ended the run, so a run from 3 ending at 9 resumes at 11.
        i = j + 2;
    }
}

// One input for both plain scans: the bytes, the limits passed unchanged to the reference and to
// both scanners, and the window size for the file scan.
struct PlainScanInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::int32_t min, max;  // ASCII: characters; Unicode: bytes
    std::size_t window;
};

// Runs the scan on the image, and from a file in the given window, and
// compares both with the reference: same bytes, same refused count.
template <typename Reference, typename ImageScan, typename FileScan>
void ExpectPlainScansAgree(const PlainScanInput& input, const SharedState& state, Reference reference,
                           ImageScan image_scan, FileScan file_scan) {
    // The trace names the input with its size, limits and window, since most inputs are random.
    SCOPED_TRACE(testing::Message() << input.name << " (" << input.bytes.size() << " bytes, min " << input.min
                                    << ", max " << input.max << ", window " << input.window << ")");
    ComparisonWriter expected(state.escape_map, state.code_page), from_image(state.escape_map, state.code_page),
        from_file(state.escape_map, state.code_page);
    // The reference output is the expectation for both the in-memory scan and the file scan.
    reference(input.bytes, input.min, input.max, state.classes, expected);
    ProgramImage image;
    ASSERT_TRUE(LoadProgramBytes(input.bytes, image).ok());
    image_scan(image, input.min, input.max, state.classes, from_image);
    TempFolder folder;
    std::filesystem::path file = folder / "program.bin";
    // The same bytes go into a file in a temporary folder, so the file scan reads them in windows
    // of the given size.
    WriteBytes(file, std::string(input.bytes.begin(), input.bytes.end()));
    ASSERT_TRUE(file_scan(file, input.min, input.max, state.classes, from_file, input.window).ok());
    EXPECT_EQ(from_image.Bytes(), expected.Bytes());
    EXPECT_EQ(from_file.Bytes(), expected.Bytes());
    // Refused counts are compared too, so the scans must agree on what the writer turned down, not
    // only on what it kept.
    EXPECT_EQ(from_file.RefusedCount(), expected.RefusedCount());
    EXPECT_EQ(from_image.RefusedCount(), expected.RefusedCount());
}

// Each byte is drawn uniformly from the alphabet, so repeated symbols set the odds: three 0s among
// ten symbols give a 0 byte 30% of the time.
std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t size, const std::vector<std::uint8_t>& alphabet) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = alphabet[rng() % alphabet.size()];
    return bytes;
}

TEST(PlainScans, WindowedFileScansMatchTheRulesOnRandomInput) {
    std::mt19937 rng(11);
    // Windows of 64, 100 and 128 bytes cut most inputs many times, and 100 is not a power of two.
    const std::size_t windows[] = {64, 100, 128, 256, kScanWindow};
    // Limits include negative, zero and INT32_MAX values; min and max are drawn apart, so a
    // minimum above the maximum also occurs.
    const std::int32_t lengths[] = {-3, 0, 1, 2, 3, 5, 8, 64, 130, 0x7FFFFFFF};
    struct Classes {
        const char* name;
        std::u16string extra;  // marked on top of the delivered classes
        std::vector<std::uint8_t> alphabet;
    };
    // The last two make the allowed units more than every pairing of their
    // bytes, and allow units whose low or high byte is 0.
    const Classes class_sets[] = {
        {"delivered", u"", {0, 0, 0, 'a', 'b', '\t', '\\', 1, 0x4E, 0xE9}},
        {"Latin-1 letter", u"\u00e9", {0, 0, 'a', 0xE9, 0xE9, 0, 1, 0xFF}},
        {"CJK units", u"\u4e00\u4e2d\u0100", {0, 0, 0, 0x4E, 0x2D, 0x01, 'a', 0xFF}},
    };
    for (const auto& set : class_sets) {
        SharedState state = DeliveredState();
        MarkCharacters(state.classes, set.extra);
        for (int round = 0; round < 40; ++round) {
            // Sizes run from 1 to 1500 bytes, so most inputs span several of the smaller windows.
            PlainScanInput input{std::string(set.name) + " round " + std::to_string(round),
                                 RandomBytes(rng, 1 + rng() % 1500, set.alphabet),
                                 lengths[rng() % std::size(lengths)], lengths[rng() % std::size(lengths)],
                                 windows[rng() % std::size(windows)]};
            // The file scans go in through generic lambdas that forward every argument, the window
            // included.
            ExpectPlainScansAgree(input, state, ReferenceAscii, ScanAscii,
                                  [](auto&&... a) { return ScanAsciiFile(a...); });
            ExpectPlainScansAgree(input, state, ReferenceUnicode, ScanUnicode,
                                  [](auto&&... a) { return ScanUnicodeFile(a...); });
        }
    }
}

// Each input places a string relative to the 128-byte windows. Worked cuts: 300 'x' at 50 with
// maximum 200 are reported from 150. 300 wide units at 51 are 600 bytes, cut to 256 and reported
// from 51 + 600 - 256 = 395. 64 'm' with maximum 64 stay whole, while 65 are reported from 101.
TEST(PlainScans, StringsAcrossWindowEdgesAtTheMaximumAndAtTheEnd) {
    SharedState state = DeliveredState();
    // U+4E2D is marked so that the long wide string and the last wide case can form runs.
    MarkCharacters(state.classes, u"\u4e2d");
    const std::size_t window = 128;
    // Fills with 0xF0, writes only the bytes that fit, and adds a 0 after the text when asked and
    // when it fits; ascii_at(10, 2, "abcdefg", true) puts the 0 at offset 9, the last byte.
    auto ascii_at = [](std::size_t size, std::size_t offset, std::string_view text, bool terminated) {
        std::vector<std::uint8_t> b(size, 0xF0);
        for (std::size_t k = 0; k < text.size() && offset + k < size; ++k) b[offset + k] = text[k];
        if (terminated && offset + text.size() < size) b[offset + text.size()] = 0;
        return b;
    };
    // Writes each unit low byte first, drops a unit whose high byte would fall outside, and adds
    // the two zero bytes of a terminator when asked, as far as the buffer goes.
    auto wide_at = [](std::size_t size, std::size_t offset, std::u16string_view text, bool terminated) {
        std::vector<std::uint8_t> b(size, 0xF0);
        for (std::size_t k = 0; k < text.size() && offset + 2 * k + 1 < size; ++k) {
            b[offset + 2 * k] = static_cast<std::uint8_t>(text[k]);
            b[offset + 2 * k + 1] = static_cast<std::uint8_t>(text[k] >> 8);
        }
        for (std::size_t k = 0; terminated && k < 2 && offset + 2 * text.size() + k < size; ++k)
            b[offset + 2 * text.size() + k] = 0;
        return b;
    };
    const std::string long_text(300, 'x');
    const std::u16string long_wide(300, u'\u4e2d');
    std::vector<PlainScanInput> ascii = {
        {"ends right at a window edge", ascii_at(400, 120, "abcdefgh", true), 2, 512, window},
        {"terminator is the first byte of a window", ascii_at(400, 120, "abcdefg", true), 2, 512, window},
        {"starts at a window edge", ascii_at(400, 128, "abc", true), 2, 512, window},
        {"longer than a window, cut to the maximum", ascii_at(800, 50, long_text, true), 2, 200, window},
        {"exactly the maximum across an edge", ascii_at(400, 100, std::string(64, 'm'), true), 2, 64, window},
        {"one longer than the maximum", ascii_at(400, 100, std::string(65, 'm'), true), 2, 64, window},
        {"terminator is the last byte of the file", ascii_at(10, 2, "abcdefg", true), 2, 512, window},
        {"run reaches the end of the file", ascii_at(300, 290, "abcdefghij", false), 2, 512, window},
        {"file of exactly one window", ascii_at(128, 100, "abcdefghijklmnopqrstuvwxyz", true), 2, 512, window},
    };
    std::vector<PlainScanInput> wide = {
        {"ends right at a window edge", wide_at(400, 120, u"abcd", true), 2, 512, window},
        {"odd offset across an edge", wide_at(400, 121, u"abcdefgh", true), 2, 512, window},
        {"terminator straddles a window edge", wide_at(400, 119, u"abcd", true), 2, 512, window},
        {"longer than a window, cut to the maximum", wide_at(900, 51, long_wide, true), 2, 256, window},
        {"exactly the maximum across an edge", wide_at(400, 100, std::u16string(32, u'm'), true), 2, 64, window},
        {"one longer than the maximum", wide_at(400, 100, std::u16string(33, u'm'), true), 2, 64, window},
        {"terminator is the last unit of the file", wide_at(12, 2, u"abcd", true), 2, 512, window},
        {"run reaches the end of the file", wide_at(300, 288, u"abcdef", false), 2, 512, window},
        {"a run on the other parity hides the start", wide_at(400, 126, u"\u4e2d\u4e2d\u4e2d", true), 2, 512, window},
    };
    for (const auto& input : ascii)
        ExpectPlainScansAgree(input, state, ReferenceAscii, ScanAscii, [](auto&&... a) { return ScanAsciiFile(a...); });
    for (const auto& input : wide)
        ExpectPlainScansAgree(input, state, ReferenceUnicode, ScanUnicode,
                              [](auto&&... a) { return ScanUnicodeFile(a...); });
}

// Each path must fail on both file scans with the given reason, and the ASCII message must also
// name the file. The folder, the named pipe from mkfifo and /dev/zero all count as not regular
// files.
TEST(PlainScans, UnreadableFilesFailNamingTheFile) {
    SharedState state = DeliveredState();
    TempFolder folder;
    WriteBytes(folder / "empty.exe", "");
    ASSERT_EQ(mkfifo((folder / "pipe.exe").c_str(), 0600), 0);
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {{folder / "missing.exe", "Cannot open"}, {folder / "empty.exe", "is empty"},
                 {folder.path(), "not a regular file"}, {folder / "pipe.exe", "not a regular file"},
                 {"/dev/zero", "not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        ComparisonWriter out(state.escape_map, state.code_page);
        std::filesystem::path file = c.file;
        const Status ascii = ScanAsciiFile(file, 2, 512, state.classes, out);
        EXPECT_NE(EnglishText(ascii).find(c.reason), std::string::npos) << EnglishText(ascii);
        EXPECT_NE(EnglishText(ascii).find(c.file.filename().string()), std::string::npos) << EnglishText(ascii);
        // The path is set back before the second scan, so that scan starts from the same path even
        // if the first call changed it.
        file = c.file;
        EXPECT_NE(EnglishText(ScanUnicodeFile(file, 2, 512, state.classes, out)).find(c.reason), std::string::npos);
        // Neither failing scan leaves any output.
        EXPECT_EQ(out.Bytes(), "");
    }
}

// Sizes 1 to 23 are run with each value set at once as both limits of the plain scans and as the
// Delphi and VB settings; each entry produced must have a non-empty source.
TEST(Scanners, OddSettingsAndTinyFilesNeverReadOutside) {
    // Lengths and counts from a hand-edited INI file: negative, zero, huge.
    const std::int32_t values[] = {-5, 0, 1, 3, 0x7FFFFFFF};
    SharedState state = DeliveredState();
    for (std::size_t size = 1; size < 24; ++size) {
        Bytes bytes(size, 0xFF);
        // A 0 at every third byte (0, 3, 6 and so on) gives terminators among the 0xFF bytes.
        for (std::size_t k = 0; k < size; k += 3) bytes.PutByte(k, 0);
        ProgramImage image = ImageOf(bytes);
        for (std::int32_t v : values) {
            SCOPED_TRACE(testing::Message() << "size " << size << " value " << v);
            state.settings.DelphiStrFFCounts = v;
            state.settings.DelphiStrMinLen = v;
            state.settings.VBStrMinLen = v;
            state.settings.VBStrMaxLen = v;
            ComparisonWriter out(state.escape_map, state.code_page);
            ScanAscii(image, v, v, state.classes, out);
            ScanUnicode(image, v, v, state.classes, out);
            ScanDelphi(image, state.settings, true, state.classes, state.code_page, out);
            ScanVB(image, state.settings, true, state.classes, out);
            for (const auto& e : EntriesOf(out, state)) EXPECT_FALSE(e.source.empty());
        }
    }
}

}  // namespace
}  // namespace tralkin::test
