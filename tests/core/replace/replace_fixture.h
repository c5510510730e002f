// Shared pieces of the replace tests: a scratch folder, byte files, a state
// with the GBK code page and the usual escape map.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "config/settings.h"
#include "text/codepage.h"
#include "text/escape.h"
#include "text/linefile.h"

namespace tralkin::testing {

// Each value becomes one byte; values above 127 wrap through char, so 0xFF gives byte 255.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Any earlier content is truncated. ASSERT_TRUE inside this void helper marks the test failed but
// returns only from the helper, so the caller carries on.
inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Tests compare against this text to check that a file does not exist.
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReplaceFixture : public ::testing::Test {
protected:
    // The folder is named after the suite, the test and the process id, so no two tests share one,
    // and any leftover folder is cleared first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tralkin-replace-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto gbk = CodePage::Open("936");
        ASSERT_TRUE(gbk.has_value());
        state_.code_page = *gbk;
        // Tab, LF, CR and backslash are written in comparison files as \t, \n, \r and \\.
        LoadEscapeMap(state_.escape_map, u"9:116,10:110,13:114,92:92");
        state_.AppDir = dir_;
        state_.ProgramFileName = dir_ / "app.exe";
        state_.ComparisonFileName = dir_ / "app.exe.txt";
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may leave the folder read-only, so owner rights are added back before remove_all
        // empties it. Errors from both calls are ignored.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    // Lines are written in the code page, each ended by CR LF; no escaping.
    void WriteComparison(const std::vector<std::u16string>& lines) {
        LineWriter writer(state_.code_page);
        for (const auto& line : lines) writer.WriteLine(line);
        WriteFile(state_.ComparisonFileName, writer.Bytes());
    }

    // The backup name appends .bak to the whole file name, giving app.exe.bak.
    std::filesystem::path Backup() const {
        auto b = state_.ProgramFileName;
        b += ".bak";
        return b;
    }

    std::filesystem::path dir_;
    SharedState state_;
};

}  // namespace tralkin::testing
