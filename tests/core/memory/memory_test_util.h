// A scratch folder per test and small helpers for line files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/command.h"
#include "core/file_rewrite.h"
#include "core/message_numbers.h"
#include "core/message_test_util.h"
#include "text/codepage.h"
#include "text/escape.h"

namespace tralkin::testing_memory {

namespace fs = std::filesystem;

// Lines joined with CR LF after each, as the system writes them.
inline std::string Crlf(std::initializer_list<std::string> lines) {
    // Appends CR LF after every line, including the last, so Crlf({"a", ""}) gives "a\r\n\r\n" and
    // an empty list gives an empty string.
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// Collects the nonzero piece numbers in their order and skips pieces numbered 0, so tests compare
// only the numbered parts of a message.
inline std::vector<int> Numbers(const Message& message) {
    std::vector<int> numbers;
    for (const auto& piece : message.pieces)
        if (piece.number != 0) numbers.push_back(piece.number);
    return numbers;
}

// Concatenates the text of every piece, numbered or not, so a test can search the whole message
// for a file name.
inline std::u16string LiteralText(const Message& message) {
    std::u16string text;
    for (const auto& piece : message.pieces) text += piece.text;
    return text;
}

class MemoryFilesTest : public ::testing::Test {
protected:
    // The directory name joins the process id, suite name and test name, so parallel runs and
    // separate tests never share files. Leftovers from an earlier run with the same name are
    // removed first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("tralkin-memory-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        state_.code_page = *CodePage::Open("UTF-8");  // test texts are written as UTF-8 literals
        LoadEscapeMap(state_.escape_map, u"9:116,10:110,13:114,92:92");
        state_.ComparisonFileName = dir_ / "app.exe.a.txt";
        // Off by default, so a backup stays after an upgrade; tests that want it deleted turn this
        // on themselves.
        state_.settings.DelTxtBakAfterUpgrade = false;
    }
    void TearDown() override {
        // The hook is cleared before the files are removed, so a test that failed midway cannot
        // leave injected faults for the next test.
        SetRewriteFaultHookForTesting(nullptr);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Binary mode writes the bytes unchanged, so CR LF pairs and byte-order marks reach the file
    // exactly as given; the full path is returned.
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static bool Exists(const fs::path& file) { return fs::exists(file); }
    fs::path Comparison() const { return state_.ComparisonFileName; }
    // Derived from the current comparison file name, so it follows any test that points
    // state_.ComparisonFileName elsewhere.
    fs::path Backup() const { return BackupNameFor(state_.ComparisonFileName); }

    fs::path dir_;
    SharedState state_;
};

}  // namespace tralkin::testing_memory
