// Shared pieces of the extraction tests: a shared state like the delivered
// settings, temporary folders, scans into entry lists.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/settings.h"
#include "extract/comparison_file.h"
#include "extract/program_image.h"
#include "extract/scanners.h"
#include "core/extract/pe_builder.h"
#include "core/message_test_util.h"
#include "text/escape.h"
#include "text/linefile.h"
#include "text/unicode.h"

namespace tralkin::test {

// The character classes of the delivered "SearchStr1" and "SearchStr2".
inline SharedState DeliveredState() {
    SharedState state;
    // The classes are cleared first so that only the characters marked below are allowed.
    ClearCharacterClasses(state.classes);
    MarkCharacters(state.classes, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    // The second set adds tab, CR, LF, space and the ASCII punctuation.
    MarkCharacters(state.classes, u"\t\r\n !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    // Each pair maps a character code to the letter after the backslash. Tab, LF, CR and backslash
    // become \t, \n, \r and \\, as the writer tests expect.
    LoadEscapeMap(state.escape_map, u"9:116,10:110,13:114,92:92");
    return state;
}

class TempFolder {
public:
    // The folder name takes two random_device values, making a clash with another run's folder
    // unlikely.
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tralkin-extract-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps the destructor from throwing when removal fails.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted, so the single owner is the only one that removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode with trunc writes the bytes without line-end translation and replaces any
    // earlier content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline ProgramImage ImageOf(const Bytes& bytes) {
    ProgramImage image;
    // A load failure is recorded as a test failure, but the image is still returned.
    EXPECT_TRUE(LoadProgramBytes(bytes.data(), image).ok());
    return image;
}

// Reads the writer's output back through the reading rules.
inline std::vector<ComparisonEntry> EntriesOf(ComparisonWriter& out, const SharedState& state) {
    std::vector<ComparisonEntry> entries;
    ReadComparisonEntries(out.Bytes(), state.escape_map, state.code_page, entries);
    return entries;
}

struct Found {
    std::int32_t position;
    std::u16string text;
    friend bool operator==(const Found&, const Found&) = default;
    // PrintTo narrows each UTF-16 unit to a char, so only ASCII texts print faithfully.
    friend void PrintTo(const Found& f, std::ostream* os) {
        *os << f.position << ":" << std::string(f.text.begin(), f.text.end());
    }
};

inline std::vector<Found> FoundOf(ComparisonWriter& out, const SharedState& state) {
    std::vector<Found> found;
    for (const auto& e : EntriesOf(out, state)) {
        // The scanners fill the translation with the source, so any difference between the two is
        // reported here.
        EXPECT_EQ(e.source, e.translation);
        found.push_back({e.position, e.source});
    }
    return found;
}

}  // namespace tralkin::test
