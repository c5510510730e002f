// Edit and Test decide what to start; the shell adapter starts it from an
// argument vector.
#include "replace/program_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "core/message_numbers.h"
#include "core/message_test_util.h"
#include "core/shell.h"
#include "replace_fixture.h"

namespace tralkin::testing {
namespace {

// RecordingShell starts nothing. Each call is stored with its verb ("start" for Start, "open" for
// OpenDocument) and the request, and answer is returned. A test can set answer to a failure to see
// how a command passes the shell's status on.
struct RecordingShell : Shell {
    struct Call {
        std::string verb;
        LaunchRequest request;
    };
    std::vector<Call> calls;
    Status answer = Status::Ok();
    Status Start(const LaunchRequest& r) override {
        calls.push_back({"start", r});
        return answer;
    }
    Status OpenDocument(const LaunchRequest& r) override {
        calls.push_back({"open", r});
        return answer;
    }
};

// PATH is the one input of the wine rule; each test sets it and puts it back.
class ScopedPath {
public:
    // The old PATH is saved, left empty if PATH is unset, and then replaced. The last argument of
    // setenv, 1, overwrites an existing value.
    explicit ScopedPath(const std::string& value) {
        if (const char* old = std::getenv("PATH")) old_ = old;
        setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

class ProgramCommands : public ReplaceFixture {};

// The file name holds spaces, quotes and a semicolon. The request must still carry it as one
// unchanged argument string. EditorStartMode 3 must reach show_state as is, and the working folder
// is the comparison file's folder.
TEST_F(ProgramCommands, EditHandsTheComparisonFileOverAsOneArgument) {
    state_.ComparisonFileName = dir_ / "my \"quoted\" file; rm -rf x.txt";
    // The comparison file has to exist; the next test shows that a missing one starts nothing.
    WriteFile(state_.ComparisonFileName, "");
    state_.settings.EditorStartMode = 3;
    RecordingShell shell;

    state_.settings.UserDefineEditor = u"/usr/bin/my editor";
    ASSERT_TRUE(EditComparisonFile(state_, shell).ok);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].verb, "start");
    EXPECT_EQ(shell.calls[0].request.program, "/usr/bin/my editor");
    EXPECT_EQ(shell.calls[0].request.arguments, std::vector<std::string>{state_.ComparisonFileName.string()});
    EXPECT_EQ(shell.calls[0].request.working_folder, dir_);
    EXPECT_EQ(shell.calls[0].request.show_state, 3);

    // With no editor set, the command switches from Start with an editor to OpenDocument on the
    // comparison file itself, with no arguments.
    state_.settings.UserDefineEditor.clear();
    ASSERT_TRUE(EditComparisonFile(state_, shell).ok);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].verb, "open");
    EXPECT_EQ(shell.calls[1].request.program, state_.ComparisonFileName);
    EXPECT_TRUE(shell.calls[1].request.arguments.empty());

    // Once the shell answers with a failure, the command's message must be the shell's message,
    // unchanged.
    shell.answer = Status::Fail(kMsgCannotStart, {u"\"/usr/bin/my editor\"", u"No such file or directory"});
    CommandResult failed = EditComparisonFile(state_, shell);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, shell.answer.message) << "the shell's reason is shown as it is";
}

// When the comparison file is absent, the command fails before any shell call. The message's first
// and last pieces carry the numbers 80058 and 80048.
TEST_F(ProgramCommands, EditWithoutComparisonFileStartsNothing) {
    RecordingShell shell;
    state_.ComparisonFileName = dir_ / "missing.txt";
    CommandResult r = EditComparisonFile(state_, shell);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.FirstNumber(), 80058);
    EXPECT_EQ(r.message.pieces.back().number, 80048);
    EXPECT_TRUE(shell.calls.empty());
}

// The first bytes "MZ" make state_.ProgramFileName a Windows program. The wine script gets
// owner_all permissions so it is executable on PATH. Three outcomes are checked: with wine on
// PATH, the program goes to wine as its only argument; without wine, it is opened as a document; a
// text file is opened even when wine is present.
TEST_F(ProgramCommands, TestStartsWindowsProgramsThroughWine) {
    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    WriteFile(bin / "wine", "#!/bin/sh\n");
    std::filesystem::permissions(bin / "wine", std::filesystem::perms::owner_all);
    WriteFile(state_.ProgramFileName, "MZ\x90");
    const auto text_file = dir_ / "notes.txt";
    WriteFile(text_file, "hello");

    struct Case {
        const char* name;
        std::string path;
        std::filesystem::path program;
        std::string verb;
        std::filesystem::path expected_program;
        std::vector<std::string> expected_arguments;
    };
    const std::vector<Case> cases = {
        {"pe with wine", bin.string(), state_.ProgramFileName, "start", bin / "wine",
         {state_.ProgramFileName.string()}},
        {"pe without wine", (dir_ / "empty").string(), state_.ProgramFileName, "open", state_.ProgramFileName, {}},
        {"other file", bin.string(), text_file, "open", text_file, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ScopedPath lives inside the loop, so each case's PATH is put back before the next case
        // sets its own.
        ScopedPath path(c.path);
        RecordingShell shell;
        state_.ProgramFileName = c.program;
        ASSERT_TRUE(TestProgramFile(state_, shell).ok);
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].verb, c.verb);
        EXPECT_EQ(shell.calls[0].request.program, c.expected_program);
        EXPECT_EQ(shell.calls[0].request.arguments, c.expected_arguments);
        EXPECT_EQ(shell.calls[0].request.working_folder, dir_);
        EXPECT_EQ(shell.calls[0].request.show_state, kShowNormal);
    }
}

// This test never writes the fixture's program file, so the command fails with 80054 before
// calling the shell.
TEST_F(ProgramCommands, TestWithoutProgramFileStartsNothing) {
    RecordingShell shell;
    CommandResult r = TestProgramFile(state_, shell);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.FirstNumber(), 80054);
    EXPECT_TRUE(shell.calls.empty());
}

// The function checks up to 500 times, 10 ms apart, for about five seconds in all. Start may
// return before the started program has finished, so the copied file can appear late.
bool WaitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The source name holds spaces, quotes and a $(...) command, and the target name holds a
// semicolon. Both are relative names, resolved against working_folder dir_. If a shell re-read
// them, cp would get more than two arguments and touch would create the marker file.
TEST_F(ProgramCommands, PosixShellPassesEachArgumentWhole) {
    // cp sees exactly two arguments only when no shell re-splits them.
    const auto source = dir_ / "a b \"c\" $(touch pwned)";
    WriteFile(source, "content");
    PosixShell shell;
    LaunchRequest copy{"cp", {source.filename().string(), "copy; of it"}, dir_, kShowNormal};
    ASSERT_TRUE(shell.Start(copy).ok());
    ASSERT_TRUE(WaitForFile(dir_ / "copy; of it"));
    // The marker file is absent, which shows the $(...) in the name never ran.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));

    // Start itself must fail for a program that does not exist, and the English text must name
    // that path.
    const Status missing = shell.Start({"/nonexistent/tool", {}, dir_, kShowNormal});
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(EnglishText(missing).find("/nonexistent/tool"), std::string::npos);

    // An absent working folder fails too, and the message names the folder.
    const Status bad_folder = shell.Start({"true", {}, dir_ / "no such folder", kShowNormal});
    EXPECT_FALSE(bad_folder.ok());
    EXPECT_NE(EnglishText(bad_folder).find("no such folder"), std::string::npos);
}

}  // namespace
}  // namespace tralkin::testing
