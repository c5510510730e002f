// Real compiler output: tests/fixtures/strings_demo.c built by mingw-w64
// (i686 -> PE32, x86_64 -> PE32+) and tests/fixtures/delphi_demo.pas built by
// Free Pascal (i386-win32 -> PE32, x86_64-win64 -> PE32+). The expected
// offsets are found here by searching the bytes, independently of the
// scanners.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/extract/extract_test_util.h"

namespace tralkin::test {
namespace {

#ifndef TRALKIN_FIXTURE_DIR
#define TRALKIN_FIXTURE_DIR ""
#endif

using SearchFn = CommandResult (*)(const ScanRequest&, const CommandState&, const Environment&);

const std::string kAscii[] = {"Tralkin fixture: hello, world", "Open file", "Save as...", "Quit now"};
const std::u16string kWide[] = {u"Tralkin wide fixture text", u"Wide open", u"Wide close"};
// Reached through a table of absolute pointers in both images.
const std::string kAsciiByTable[] = {"Open file", "Save as...", "Quit now"};
const std::u16string kWideByTable[] = {u"Wide open", u"Wide close"};

// The offset of the bytes followed by their terminator, or -1.
std::int64_t Find(const std::string& file, const std::string& needle) {
    const auto it = std::search(file.begin(), file.end(), needle.begin(), needle.end());
    return it == file.end() ? -1 : it - file.begin();
}
std::int64_t FindAscii(const std::string& file, const std::string& text) { return Find(file, text + '\0'); }
std::int64_t FindWide(const std::string& file, const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return Find(file, bytes + std::string(2, '\0'));
}

bool Contains(const std::vector<ComparisonEntry>& entries, std::int64_t position, const std::u16string& text) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ComparisonEntry& e) { return e.position == position && e.source == text; });
}

// The plain scans take any allowed unit before a string into it (the "w\0"
// ending an ASCII string reads as the UTF-16 unit 'w'): an entry that ends
// with the text at the right place counts.
bool ContainsAsTail(const std::vector<ComparisonEntry>& entries, std::int64_t position, const std::u16string& text,
                    int unit_size) {
    return std::any_of(entries.begin(), entries.end(), [&](const ComparisonEntry& e) {
        if (e.source.size() < text.size() || e.source.compare(e.source.size() - text.size(), text.size(), text) != 0)
            return false;
        return e.position + static_cast<std::int64_t>(e.source.size() - text.size()) * unit_size == position;
    });
}

std::vector<ComparisonEntry> Scan(const std::filesystem::path& program, SearchFn search, int mode,
                                  const SharedState& state, const TempFolder& dir) {
    const ScanRequest request{program, dir / "out.txt", mode, false};
    const CommandResult result = search(request, state, Environment());
    EXPECT_TRUE(result.ok);
    std::vector<ComparisonEntry> entries;
    EXPECT_TRUE(ReadComparisonFile(request.comparison_file, state.escape_map, state.code_page, entries).ok());
    return entries;
}

// True for a PE32+ image; the headers must read.
bool IsPe32Plus(const std::string& bytes, const SharedState& state) {
    ProgramImage image;
    EXPECT_TRUE(LoadProgramBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image).ok());
    ImageMap map;
    Message message;
    EXPECT_TRUE(ReadImageHeaders(image, state.code_page, Environment(), map, message));
    return map.pe32_plus;
}

class MingwFixture : public testing::TestWithParam<const char*> {};

TEST_P(MingwFixture, ScansFindTheKnownStrings) {
    const std::filesystem::path program = std::filesystem::path(TRALKIN_FIXTURE_DIR) / GetParam();
    if (std::string(TRALKIN_FIXTURE_DIR).empty() || !std::filesystem::exists(program))
        GTEST_SKIP() << program << " was not built (mingw-w64 missing)";
    const std::string bytes = FileBytes(program);
    const SharedState state = DeliveredState();
    TempFolder dir;

    // The image is what the name says.
    EXPECT_EQ(IsPe32Plus(bytes, state), std::string(GetParam()).find("plus") != std::string::npos);

    const auto plain_ascii = Scan(program, SearchAscii, 0, state, dir);
    for (const auto& text : kAscii) {
        SCOPED_TRACE(text);
        const std::int64_t at = FindAscii(bytes, text);
        ASSERT_GE(at, 0);
        EXPECT_TRUE(ContainsAsTail(plain_ascii, at, FromUtf8(text), 1));
    }
    const auto pointed_ascii = Scan(program, SearchAscii, 1, state, dir);
    for (const auto& text : kAsciiByTable) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Contains(pointed_ascii, FindAscii(bytes, text), FromUtf8(text)));
    }
    const auto plain_wide = Scan(program, SearchUnicode, 0, state, dir);
    for (const auto& text : kWide) {
        SCOPED_TRACE(ToUtf8(text));
        const std::int64_t at = FindWide(bytes, text);
        ASSERT_GE(at, 0);
        EXPECT_TRUE(ContainsAsTail(plain_wide, at, text, 2));
    }
    const auto pointed_wide = Scan(program, SearchUnicode, 1, state, dir);
    for (const auto& text : kWideByTable) {
        SCOPED_TRACE(ToUtf8(text));
        EXPECT_TRUE(Contains(pointed_wide, FindWide(bytes, text), text));
    }
}

INSTANTIATE_TEST_SUITE_P(Mingw, MingwFixture, testing::Values("strings_demo_pe32.exe", "strings_demo_pe32plus.exe"));

// The texts of delphi_demo.pas: AnsiString and WideString constants.
const std::string kPascalAnsi[] = {"Tralkin Delphi fixture: hello", "Open project", "Save project as...",
                                   "Exit program", "Tralkin assigned text"};
const std::u16string kPascalWide[] = {u"Tralkin wide fixture: hello", u"Wide open", u"Wide close"};

std::string LittleEndian32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

struct PascalProgram {
    const char* file;
    bool pe32_plus;
    // i386-win32 keeps AnsiString constants in the Delphi layout; x86_64-win64
    // gives them an 8-byte reference count and an 8-byte length instead.
    bool delphi_layout;
};
void PrintTo(const PascalProgram& program, std::ostream* os) { *os << program.file; }

class FreePascalFixture : public testing::TestWithParam<PascalProgram> {};

TEST_P(FreePascalFixture, DelphiAndVBScansFindTheKnownStrings) {
    const PascalProgram& param = GetParam();
    const std::filesystem::path program = std::filesystem::path(TRALKIN_FIXTURE_DIR) / param.file;
    if (std::string(TRALKIN_FIXTURE_DIR).empty() || !std::filesystem::exists(program))
        GTEST_SKIP() << program << " was not built (fp-compiler or fpc-source missing)";
    const std::string bytes = FileBytes(program);
    const SharedState state = DeliveredState();
    TempFolder dir;

    EXPECT_EQ(IsPe32Plus(bytes, state), param.pe32_plus);

    // Mode 0 checks the character classes, mode 1 does not; the texts pass both.
    for (int mode = 0; mode < kDelphiModeCount; ++mode) {
        SCOPED_TRACE("Delphi mode " + std::to_string(mode));
        const auto entries = Scan(program, SearchDelphi, mode, state, dir);
        for (const auto& text : kPascalAnsi) {
            SCOPED_TRACE(text);
            const std::int64_t at = FindAscii(bytes, text);
            ASSERT_GE(at, 8);
            const std::string header = bytes.substr(static_cast<std::size_t>(at - 8), 8);
            if (param.delphi_layout) {
                // The compiler laid the string out as expected: reference count -1, length.
                ASSERT_EQ(header, std::string(4, '\xFF') + LittleEndian32(static_cast<std::uint32_t>(text.size())));
                EXPECT_TRUE(Contains(entries, at, FromUtf8(text)));
            } else {
                ASSERT_EQ(header, LittleEndian32(static_cast<std::uint32_t>(text.size())) + std::string(4, '\0'));
                EXPECT_FALSE(std::any_of(entries.begin(), entries.end(), [&](const ComparisonEntry& e) {
                    return e.position >= at - 8 && e.position <= at + static_cast<std::int64_t>(text.size());
                }));
            }
        }
    }
    for (int mode = 0; mode < kVBModeCount; ++mode) {
        SCOPED_TRACE("VB mode " + std::to_string(mode));
        const auto entries = Scan(program, SearchVB, mode, state, dir);
        for (const auto& text : kPascalWide) {
            SCOPED_TRACE(ToUtf8(text));
            const std::int64_t at = FindWide(bytes, text);
            ASSERT_GE(at, 4);
            // The length in bytes stands right before the characters.
            ASSERT_EQ(bytes.substr(static_cast<std::size_t>(at - 4), 4),
                      LittleEndian32(static_cast<std::uint32_t>(text.size() * 2)));
            EXPECT_TRUE(Contains(entries, at, text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FreePascal, FreePascalFixture,
                         testing::Values(PascalProgram{"delphi_demo_pe32.exe", false, true},
                                         PascalProgram{"delphi_demo_pe32plus.exe", true, false}),
                         [](const testing::TestParamInfo<PascalProgram>& info) {
                             return info.param.pe32_plus ? std::string("Win64") : std::string("Win32");
                         });

}  // namespace
}  // namespace tralkin::test
