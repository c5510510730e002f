// The command line offers every string kind of the kind table: a new row is
// scanned, replaced and named in the help without touching the CLI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/cli.h"
#include "extract/string_kinds.h"
#include "text/unicode.h"

namespace tralkin::cli {
namespace {

namespace fs = std::filesystem;

class CliKinds : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tralkin-cli-kinds-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs tralkin-cli in-process; stdout goes to `out`.
    int Run(std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), "tralkin-cli");
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        ::testing::internal::CaptureStdout();
        const int code = RunCli(static_cast<int>(argv.size()), argv.data());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return code;
    }

    fs::path dir_;
};

TEST_F(CliKinds, EveryKindRowIsScannedAndReplaced) {
    const fs::path program = dir_ / "app.exe";
    std::ofstream(program, std::ios::binary) << std::string("\x01" "AB\0\x01", 5);
    for (const StringKindRow& row : StringKinds()) {
        const std::string name(row.name);
        SCOPED_TRACE(name);
        const fs::path comparison = program.string() + ToUtf8(row.suffix);
        fs::remove(comparison);
        std::string out;
        EXPECT_EQ(Run({"scan", name, program.string()}, &out), kExitOk);
        EXPECT_TRUE(fs::exists(comparison)) << "the default output takes the kind's suffix";
        EXPECT_NE(out.find("entries written:"), std::string::npos) << out;
        EXPECT_EQ(Run({"scan", name, program.string(), "--mode", std::to_string(row.mode_count)}), kExitUsage)
            << "one past the kind's last search mode";
        // The kind is taken (no usage error); whether anything of it
        // verifies depends on what this small file holds.
        const int replaced = Run({"replace", program.string(), comparison.string(), "--kind", name});
        EXPECT_NE(replaced, kExitUsage);
        EXPECT_EQ(replaced == kExitOk, row.kind == StringKind::kASCII);
    }
    EXPECT_EQ(Run({"scan", "no-such-kind", program.string()}), kExitUsage);
}

TEST_F(CliKinds, AQuotedNameIsCheckedAndOpenedAlike) {
    // "Copy as path" in a file manager adds the quotes; the check used to
    // strip them while the open did not.
    const fs::path program = dir_ / "my app.exe";
    std::ofstream(program, std::ios::binary) << std::string("\x01" "AB\0\x01", 5);
    const std::string quoted = "\"" + program.string() + "\"";
    EXPECT_EQ(Run({"scan", "ascii", quoted}), kExitOk);
    EXPECT_TRUE(fs::exists(program.string() + ".a.txt"));
    EXPECT_EQ(Run({"replace", quoted, "\"" + program.string() + ".a.txt\""}), kExitOk);
    EXPECT_TRUE(fs::exists(program.string() + ".bak"));
}

TEST_F(CliKinds, HelpNamesEveryKind) {
    for (const char* command : {"scan", "replace"}) {
        std::string help;
        EXPECT_EQ(Run({command, "--help"}, &help), kExitOk);
        for (const StringKindRow& row : StringKinds())
            EXPECT_NE(help.find(std::string(row.name)), std::string::npos) << command << " help lacks " << row.name;
    }
}

}  // namespace
}  // namespace tralkin::cli
