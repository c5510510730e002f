// Scan, translate, replace, scan again: the second scan finds the
// translations, cut to the source strings' spans, at the same positions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extract/comparison_file.h"
#include "extract/scanners.h"
#include "replace/replace_engine.h"
#include "replace_fixture.h"

namespace tralkin::testing {
namespace {

using namespace std::string_literals;

// Four bytes, least significant first.
std::string Le32Bytes(std::uint32_t v) {
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}
// Two bytes per code unit, low byte first, with no byte-order mark and no terminator.
std::string Utf16(std::u16string_view text) {
    std::string out;
    for (char16_t u : text) out += Bytes({u & 0xFF, u >> 8});
    return out;
}

// Filler bytes that no class table marks keep the strings apart.
std::string SampleProgram() {
    // Filler bytes keep the strings apart: 0xF0 is not in the character class the test marks, so
    // no scan joins two strings.
    const std::string gap(7, '\xF0');
    std::string p = gap + "Open file\0"s + gap + "Cancel\0"s + gap;
    p += Utf16(u"Hello") + "\0\0"s + gap + Utf16(u"Exit") + "\0\0"s + gap;
    // A 32-bit byte length comes before each UTF-16 string: 8 for the four units of File and 14
    // for the seven of Save as.
    p += Le32Bytes(8) + Utf16(u"File") + "\0\0"s + gap + Le32Bytes(14) + Utf16(u"Save as") + "\0\0"s + gap;
    // An all-ones word and then a 32-bit character count come before each NUL-ended single-byte
    // string.
    p += "\xFF\xFF\xFF\xFF"s + Le32Bytes(5) + "Close\0"s + gap + "\xFF\xFF\xFF\xFF"s + Le32Bytes(4) + "Quit\0"s + gap;
    return p;
}

// Same length, longer (cut), shorter: in turn.
std::u16string Translate(std::size_t i, const std::u16string& source) {
    // The index decides the case. Indexes 0, 3, ... keep the length, 1, 4, ... grow by two, and 2,
    // 5, ... shrink to two characters. A six-character source such as Cancel becomes ZzCanc after
    // the cut.
    switch (i % 3) {
        case 0: {
            std::u16string upper = source;
            for (auto& c : upper)
                if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
            return upper;
        }
        case 1: return u"Zz" + source;
        default: return source.substr(0, 2);
    }
}

class RoundTrip : public ReplaceFixture {};

TEST_F(RoundTrip, RescanFindsTheTranslations) {
    // Letters, space and ! are the only accepted characters, so the filler bytes and the length
    // words end each string.
    MarkCharacters(state_.classes, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ !");
    using Search = std::function<CommandResult(const ScanRequest&, const SharedState&, const Environment&)>;
    struct Case {
        const char* name;
        Search search;
        int mode;
        StringKind kind;
        std::size_t expected_entries;
    };
    // The expected count is how many entries that scanner writes for SampleProgram.
    const std::vector<Case> cases = {
        {"ascii (also the Delphi texts)", SearchAscii, 0, StringKind::kASCII, 4},
        {"unicode (also the VB texts)", SearchUnicode, 0, StringKind::kUnicode, 4},
        {"vb", SearchVB, 1, StringKind::kVB, 2},
        {"delphi", SearchDelphi, 1, StringKind::kDelphi, 2},
    };
    Environment env;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = SampleProgram();
        WriteFile(state_.ProgramFileName, original);
        const ScanRequest request{state_.ProgramFileName, state_.ComparisonFileName, c.mode, false};
        ASSERT_TRUE(c.search(request, state_, env).ok);
        std::vector<ComparisonEntry> found;
        ASSERT_TRUE(ReadComparisonFile(state_.ComparisonFileName, state_.escape_map, state_.code_page, found).ok());
        ASSERT_EQ(found.size(), c.expected_entries);

        ComparisonWriter writer(state_.escape_map, state_.code_page);
        std::vector<ComparisonEntry> expected;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const std::u16string t = Translate(i, found[i].source);
            ASSERT_TRUE(writer.AddEntry(found[i].position, found[i].source, t));
            // Replace writes at most the source's span, so a longer translation reads back cut to
            // the source's length.
            const std::u16string cut = t.substr(0, found[i].source.size());
            // A fresh scan writes each found text as both the source and the translation.
            expected.push_back({found[i].position, cut, cut});
        }
        ASSERT_TRUE(writer.Commit(state_.ComparisonFileName).ok());
        CommandResult replaced = ReplaceStrings(state_, {c.kind, false});
        ASSERT_TRUE(replaced.ok);
        // Every pair verifies against the untouched program.
        EXPECT_EQ(replaced.entries_verified, static_cast<std::int64_t>(found.size()));

        ASSERT_TRUE(c.search(request, state_, env).ok);
        std::vector<ComparisonEntry> rescanned;
        ASSERT_TRUE(
            ReadComparisonFile(state_.ComparisonFileName, state_.escape_map, state_.code_page, rescanned).ok());
        EXPECT_EQ(rescanned, expected);
        // The backup keeps the program as it was before the replace, and the new image keeps the
        // same size.
        EXPECT_EQ(ReadFile(Backup()), original);
        EXPECT_EQ(ReadFile(state_.ProgramFileName).size(), original.size());
    }
}

}  // namespace
}  // namespace tralkin::testing
