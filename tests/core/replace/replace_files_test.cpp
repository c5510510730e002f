// What happens to the files: the rewrite under failures, selective replace,
// restore.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_rewrite.h"
#include "core/message_test_util.h"
#include "replace/backup.h"
#include "replace/program_commands.h"
#include "replace/replace_engine.h"
#include "replace/selective_replace.h"
#include "replace_fixture.h"

namespace tralkin::testing {
namespace {

using namespace std::string_literals;

// Adds to the shared fixture a reset of the rewrite fault hook and two helpers. Every test starts
// in its own folder with app.exe as the program and app.exe.txt as the comparison file.
class ReplaceFiles : public ReplaceFixture {
protected:
    void TearDown() override {
        // The hook outlives the test, so it is cleared here as well as in the tests themselves. An
        // assertion that returns early between setting and clearing the hook would otherwise leave
        // faults injected into later tests.
        SetRewriteFaultHookForTesting(nullptr);
        ReplaceFixture::TearDown();
    }
    // Four one-byte ASCII strings "A\0" .. "D\0" at 0, 2, 4, 6.
    void WriteFourEntries() {
        // The program holds the three-byte NUL-ended strings Aa, Bb, Cc and Dd at offsets 0, 3, 6
        // and 9.
        WriteFile(state_.ProgramFileName, "Aa\0Bb\0Cc\0Dd\0"s);
        // The number of blank lines between pairs varies, so counting by line and counting by pair
        // give different answers. Pair 3 is 6:Cc with 3c, even though its position line is the
        // eighth line of the file.
        WriteComparison({u"", u"0:Aa", u"1a", u"", u"", u"3:Bb", u"2b", u"6:Cc", u"3c", u"", u"9:Dd", u"4d"});
    }
    // The names are sorted because directory_iterator gives no fixed order, so two listings taken
    // before and after a run can be compared directly.
    std::vector<std::filesystem::path> FolderContents() const {
        std::vector<std::filesystem::path> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplaceFiles, FailedRewriteLeavesProgramAndBackupAsTheyWere) {
    const std::string program = "xxCancel\0yy"s;
    for (const char* step : {"write", "fsync", "remove-backup", "rename-to-backup", "rename-into-place"}) {
        SCOPED_TRACE(step);
        WriteFile(state_.ProgramFileName, program);
        // An earlier backup is present so that the steps which remove or rename it are exercised,
        // and so it can be seen to survive.
        WriteFile(Backup(), "previous backup");
        // One entry: Cancel at offset 2, translated into two CJK characters that fit within its
        // six bytes in page 936.
        WriteComparison({u"", u"2:Cancel", u"取消"});
        const auto before = FolderContents();
        // The hook answers false only for the step under test, so the rewrite fails at that step
        // and passes every other step.
        SetRewriteFaultHookForTesting([step](std::string_view s) { return s != step; });
        CommandResult r = ReplaceStrings(state_, {StringKind::kASCII, false});
        SetRewriteFaultHookForTesting(nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(ReadFile(state_.ProgramFileName), program);
        EXPECT_EQ(ReadFile(Backup()), "previous backup");
        EXPECT_EQ(FolderContents(), before);  // no temporary file left
    }
}

TEST_F(ReplaceFiles, FullDiskLeavesProgramAndBackupAsTheyWere) {
    // The program file is larger than the size limit of the child process,
    // so writing its new image fails as on a full disk.
    std::string program(64 * 1024, 'z');
    // The string sits at offset 100 with its NUL, so the entry 100:Cancel verifies and the rewrite
    // gets as far as writing the 64 KiB image.
    program.replace(100, 7, "Cancel\0"s);
    WriteFile(state_.ProgramFileName, program);
    WriteFile(Backup(), "previous backup");
    WriteComparison({u"", u"100:Cancel", u"取消"});

    // The limit is set only in the child, so the test process keeps writing files without it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error the command has to
        // handle, instead of the signal ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits of 16 KiB, a quarter of the 64 KiB image.
        rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        CommandResult r = ReplaceStrings(state_, {StringKind::kASCII, false});
        // _exit leaves without running the test framework's exit handlers in the child. Exit code
        // 3 means the command reported failure and 0 means success; a crash shows up below as an
        // exit that is not normal.
        _exit(r.ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the command must report the failure";
    EXPECT_EQ(ReadFile(state_.ProgramFileName), program);
    EXPECT_EQ(ReadFile(Backup()), "previous backup");
}

TEST_F(ReplaceFiles, ReadOnlyFolderLeavesProgramAndBackupAsTheyWere) {
    const std::string program = "xxCancel\0yy"s;
    WriteFile(state_.ProgramFileName, program);
    WriteFile(Backup(), "previous backup");
    WriteComparison({u"", u"2:Cancel", u"取消"});
    // Permissions do not bind root: run the command as an ordinary user
    // that owns the files but may not write the folder.
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();
    const gid_t group = geteuid() == 0 ? 65534 : getegid();
    // The files and the folder get one owner first, so the folder mode is the only thing that
    // denies the child.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) ASSERT_EQ(chown(e.path().c_str(), user, group), 0);
    ASSERT_EQ(chown(dir_.c_str(), user, group), 0);
    // Mode 0555 lets the owner read and enter the folder, but creating, renaming or removing any
    // entry in it fails.
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is set before the user, because after setuid to an ordinary user the process
        // can no longer change its group. Exit code 4 marks a failed switch, kept apart from the 3
        // that the command's own failure gives.
        if (geteuid() == 0 && (setgid(group) != 0 || setuid(user) != 0)) _exit(4);
        CommandResult r = ReplaceStrings(state_, {StringKind::kASCII, false});
        _exit(r.ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission comes back before the assertions, since they may return early.
    chmod(dir_.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the command must report the failure";
    EXPECT_EQ(ReadFile(state_.ProgramFileName), program);
    EXPECT_EQ(ReadFile(Backup()), "previous backup");
}

TEST_F(ReplaceFiles, AComparisonFileThatIsNoRegularFileFailsAtOnce) {
    // A named pipe waited for a writer forever; /dev/zero was read until memory ran out.
    ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
    const std::string program = "xxCancel\0yy"s;
    // Two paths that are not regular files: the pipe and a character device whose data never ends.
    for (const std::filesystem::path& comparison : {dir_ / "pipe.txt", std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(comparison.string());
        WriteFile(state_.ProgramFileName, program);
        // The change is local to this test, because the fixture sets the name afresh for every
        // test.
        state_.ComparisonFileName = comparison;
        const CommandResult r = ReplaceStrings(state_, {StringKind::kASCII, false});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.FirstNumber(), kMsgNotRegularFile);
        // The message must name the refused path.
        EXPECT_NE(EnglishText(r.message).find(comparison.string()), std::string::npos) << EnglishText(r.message);
        EXPECT_EQ(ReadFile(state_.ProgramFileName), program);
        // The refusal comes before any backup is made.
        EXPECT_FALSE(std::filesystem::exists(Backup()));
    }
}

TEST_F(ReplaceFiles, SelectiveReplaceCountsPairsNotLines) {
    struct Case {
        std::int32_t lower, upper;
        std::string expected;
        std::int64_t read;
    };
    // Each case gives the 1-based pair range, the program expected afterwards, and the number of
    // pairs read. The range 2..3 rewrites Bb and Cc and reads 2. The ranges 1..0, 3..2 and 5..9
    // hold no pair and change nothing. The range 4..100 reaches past the four pairs and reads only
    // pair 4.
    const std::vector<Case> cases = {
        {3, 3, "Aa\0Bb\0" "3c\0Dd\0"s, 1},
        {2, 3, "Aa\0" "2b\0" "3c\0Dd\0"s, 2},
        {1, 0, "Aa\0Bb\0Cc\0Dd\0"s, 0},
        {3, 2, "Aa\0Bb\0Cc\0Dd\0"s, 0},
        {5, 9, "Aa\0Bb\0Cc\0Dd\0"s, 0},
        {4, 100, "Aa\0Bb\0Cc\0" "4d\0"s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
        // Both files are written afresh each time, because a successful case changes the program.
        WriteFourEntries();
        CommandResult r = SelectiveReplace(state_, {StringKind::kASCII, false}, c.lower, c.upper);
        EXPECT_EQ(r.ok, c.read > 0) << "an empty range finds nothing to write";
        EXPECT_EQ(ReadFile(state_.ProgramFileName), c.expected);
        EXPECT_EQ(r.entries_read, c.read);
    }
}

TEST_F(ReplaceFiles, SelectiveReplaceReadsEscapedLinesAndSkipsATrailingPositionLine) {
    // Lines are unescaped as the reader does, and a position line without
    // its translation line is no entry.
    WriteFile(state_.ProgramFileName, "a\tb\0\0x\0"s);
    // The translation line ends in a bare LF, while the other lines end in CR LF. The position
    // line escapes the tab as \t, which the fixture's map turns back into the tab the program
    // holds at offset 1.
    WriteFile(state_.ComparisonFileName, "\r\n0:a\\tb\r\n\xD6\xD0\n\r\n5:x\r\n"s);
    // The range 1..5 holds only one complete pair, because the 5:x line has no translation line
    // after it.
    CommandResult r = SelectiveReplace(state_, {StringKind::kASCII, false}, 1, 5);
    ASSERT_TRUE(r.ok);
    // The two-byte translation goes in at offset 0, and the rest of the span that held a, tab and
    // b is filled with NULs. The x at offset 5 is left as it was.
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "\xD6\xD0\0\0\0x\0"s);
    EXPECT_EQ(r.entries_written, 1);
}

TEST_F(ReplaceFiles, SelectiveReplaceLeavesTheComparisonFileAndStrayTemporaryFilesAlone) {
    // An earlier version worked through NAME.tmp; a leftover of it is the
    // user's file now and is neither read nor moved.
    WriteFourEntries();
    // Kept so the test can show that a selective run rewrites only the program and leaves the
    // comparison file as it was.
    const std::string comparison = ReadFile(state_.ComparisonFileName);
    // A file next to the comparison file, named like a temporary file of it.
    WriteFile(dir_ / "app.exe.txt.tmp", "stray");
    CommandResult r = SelectiveReplace(state_, {StringKind::kASCII, false}, 1, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ReadFile(state_.ComparisonFileName), comparison);
    EXPECT_EQ(ReadFile(dir_ / "app.exe.txt.tmp"), "stray");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "app.exe.txt.tmp.bak"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "app.exe.txt.bak"));
}

TEST_F(ReplaceFiles, SelectiveReplaceAppliesOnlyTheRange) {
    struct Case {
        std::int32_t lower, upper;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {3, 3, "Aa\0Bb\0" "3c\0Dd\0"s},
        {1, 2, "1a\0" "2b\0Cc\0Dd\0"s},
        {1, 0, "Aa\0Bb\0Cc\0Dd\0"s},  // the start-up range
        {6, 9, "Aa\0Bb\0Cc\0Dd\0"s},
    };
    // The program as WriteFourEntries leaves it. A case that expects exactly this is one whose
    // range holds no pair.
    const std::string original = "Aa\0Bb\0Cc\0Dd\0"s;
    const auto comparison = state_.ComparisonFileName;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
        WriteFourEntries();
        // The backup is removed first, so a backup found afterwards was made by this iteration.
        std::filesystem::remove(Backup());
        CommandResult r = SelectiveReplace(state_, {StringKind::kASCII, false}, c.lower, c.upper);
        // A range that holds no entry writes nothing and makes no backup.
        const bool changed = c.expected != original;
        EXPECT_EQ(r.ok, changed);
        // A run that changes the program reports message 80003; one that changes nothing reports
        // kMsgNothingVerified.
        EXPECT_EQ(r.message.FirstNumber(), changed ? 80003 : kMsgNothingVerified);
        EXPECT_EQ(ReadFile(state_.ProgramFileName), c.expected);
        // The backup holds the program as it was before the run. ReadFile returns "<missing>" when
        // the file does not exist.
        EXPECT_EQ(ReadFile(Backup()), changed ? original : "<missing>");
        EXPECT_EQ(state_.ComparisonFileName, comparison);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "app.exe.txt.tmp"));
    }
}

TEST_F(ReplaceFiles, SelectiveReplaceAfterFullReplaceChangesNothing) {
    WriteFourEntries();
    // A full replace writes every pair, so afterwards the program holds only translations.
    ASSERT_TRUE(ReplaceStrings(state_, {StringKind::kASCII, false}).ok);
    const std::string replaced = ReadFile(state_.ProgramFileName);
    EXPECT_EQ(replaced, "1a\0" "2b\0" "3c\0" "4d\0"s);
    CommandResult r = SelectiveReplace(state_, {StringKind::kASCII, false}, 1, 4);
    // The source strings are no longer at their positions, so none of the four pairs verifies and
    // the selective run fails without writing.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.entries_verified, 0);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), replaced);
}

TEST_F(ReplaceFiles, FailedSelectiveReplacePutsTheNameBackAndRemovesTheTemporaryFile) {
    WriteFourEntries();
    const auto comparison = state_.ComparisonFileName;
    // The rewrite fails when it tries to move the old program aside under the backup name.
    SetRewriteFaultHookForTesting([](std::string_view s) { return s != "rename-to-backup"; });
    CommandResult r = SelectiveReplace(state_, {StringKind::kASCII, false}, 1, 4);
    SetRewriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(state_.ComparisonFileName, comparison);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "app.exe.txt.tmp"));
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "Aa\0Bb\0Cc\0Dd\0"s);
    EXPECT_FALSE(std::filesystem::exists(Backup()));

    // With the program file gone, the run fails with message 80051 and still leaves the comparison
    // name in the state as it was.
    std::filesystem::remove(state_.ProgramFileName);
    CommandResult missing = SelectiveReplace(state_, {StringKind::kASCII, false}, 1, 4);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message.FirstNumber(), 80051);
    EXPECT_EQ(state_.ComparisonFileName, comparison);
}

TEST_F(ReplaceFiles, BackupComparisonFileMovesTheFileAside) {
    WriteFile(state_.ComparisonFileName, "new");
    // An older .bak that the move has to replace.
    WriteFile(dir_ / "app.exe.txt.bak", "old");
    BackupComparisonFile(state_);
    // The call records in the state where it moved the file.
    EXPECT_EQ(state_.BackupFileName, dir_ / "app.exe.txt.bak");
    EXPECT_EQ(ReadFile(dir_ / "app.exe.txt.bak"), "new");
    EXPECT_FALSE(std::filesystem::exists(state_.ComparisonFileName));
    BackupComparisonFile(state_);  // nothing to move: errors are ignored
    // The old .bak is removed even though there is nothing to move, so after this call neither
    // file exists.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "app.exe.txt.bak"));
}

TEST_F(ReplaceFiles, RestoreGoesBackOneRunAndOnlyOnce) {
    WriteFile(state_.ProgramFileName, "Aa\0Bb\0"s);
    WriteComparison({u"", u"0:Aa", u"1a", u"3:Bb", u"2b"});
    // Two single-pair runs. Each rotates the one-step backup, so after the second run the backup
    // holds the result of the first: 1a and Bb.
    ASSERT_TRUE(SelectiveReplace(state_, {StringKind::kASCII, false}, 1, 1).ok);
    ASSERT_TRUE(SelectiveReplace(state_, {StringKind::kASCII, false}, 2, 2).ok);
    ASSERT_EQ(ReadFile(state_.ProgramFileName), "1a\0" "2b\0"s);

    // Restore moves the backup over the program, so no backup remains afterwards.
    CommandResult first = RestoreProgramFile(state_);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.message.FirstNumber(), 80060);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "1a\0Bb\0"s);  // the state after the first run
    EXPECT_FALSE(std::filesystem::exists(Backup()));

    // With the backup used up, a second restore fails with 80061 and leaves the program alone.
    CommandResult second = RestoreProgramFile(state_);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message.FirstNumber(), 80061);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "1a\0Bb\0"s);
}

TEST_F(ReplaceFiles, TheFirstReplaceKeepsTheOriginalForGood) {
    // Each replace rotates the one-step backup; PROGRAM.orig keeps the
    // program as it was before the first one, through any number of runs.
    const std::string original = "xxCancel\0yyOpen\0"s;
    const auto orig = dir_ / "app.exe.orig";
    WriteFile(state_.ProgramFileName, original);
    WriteComparison({u"", u"2:Cancel", u"Abbruch"});
    // The first successful replace keeps a copy of the untouched program as app.exe.orig.
    ASSERT_TRUE(ReplaceStrings(state_, {StringKind::kASCII, false}).ok);
    EXPECT_EQ(ReadFile(orig), original);
    // A new comparison file for the second run, aimed at Open at offset 11.
    WriteComparison({u"", u"11:Open", u"Auf"});
    ASSERT_TRUE(ReplaceStrings(state_, {StringKind::kASCII, false}).ok);
    const std::string twice = ReadFile(state_.ProgramFileName);
    // Abbruch is seven bytes against the six of Cancel, so it is cut to Abbruc. Auf is one byte
    // shorter than Open, so its span ends in two NULs: the filler and the old terminator.
    EXPECT_EQ(twice, "xxAbbruc\0yyAuf\0\0"s);
    EXPECT_NE(ReadFile(Backup()), original);
    EXPECT_EQ(ReadFile(orig), original) << "never overwritten";

    // Restoring the original also puts the current program into the backup, so RestoreProgramFile
    // can undo the restore once.
    CommandResult back = RestoreOriginal(state_);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.message.FirstNumber(), kMsgOriginalRestored);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), original);
    EXPECT_EQ(ReadFile(Backup()), twice) << "one Restore undoes it";
    EXPECT_EQ(ReadFile(orig), original) << "never removed";

    std::filesystem::remove(orig);
    // Without app.exe.orig there is nothing to go back to, and the program stays as it was
    // restored.
    CommandResult none = RestoreOriginal(state_);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message.FirstNumber(), kMsgNoOriginal);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), original);
}

TEST_F(ReplaceFiles, ALinkedProgramChangesItsTargetAndRestoresThere) {
    const auto real = dir_ / "real";
    std::filesystem::create_directories(real);
    WriteFile(real / "app.exe", "xxCancel\0yy"s);
    std::filesystem::remove(state_.ProgramFileName);
    // The program name becomes a symlink into a subfolder.
    std::filesystem::create_symlink(real / "app.exe", state_.ProgramFileName);
    WriteComparison({u"", u"2:Cancel", u"Abbruch"});
    CommandResult r = ReplaceStrings(state_, {StringKind::kASCII, false});
    ASSERT_TRUE(r.ok);
    // The replace writes through the link. The link itself stays, and the new image, the backup
    // and the .orig copy all end up beside the target.
    EXPECT_TRUE(std::filesystem::is_symlink(state_.ProgramFileName));
    EXPECT_EQ(ReadFile(real / "app.exe"), "xxAbbruc\0yy"s);
    EXPECT_EQ(ReadFile(real / "app.exe.bak"), "xxCancel\0yy"s);
    EXPECT_EQ(ReadFile(real / "app.exe.orig"), "xxCancel\0yy"s);
    EXPECT_EQ(r.backup_file, real / "app.exe.bak");
    // The result's program path is the link, while its backup path points beside the target.
    EXPECT_EQ(r.program_file, state_.ProgramFileName) << "the name the user gave";
    ASSERT_TRUE(RestoreProgramFile(state_).ok);
    EXPECT_EQ(ReadFile(real / "app.exe"), "xxCancel\0yy"s);
    EXPECT_TRUE(std::filesystem::is_symlink(state_.ProgramFileName));
}

TEST_F(ReplaceFiles, AProgramInUseByAnotherRunIsLeftAlone) {
    WriteFile(state_.ProgramFileName, "xxCancel\0yy"s);
    WriteComparison({u"", u"2:Cancel", u"Abbruch"});
    // A second holder of the lock on the program file, as another run would hold it.
    FileLock other;
    ASSERT_TRUE(other.Acquire(state_.ProgramFileName).ok());
    CommandResult r = ReplaceStrings(state_, {StringKind::kASCII, false});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.FirstNumber(), kMsgFileInUse);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "xxCancel\0yy"s);
    // The command gives up with the in-use message before it writes anything or makes a backup.
    EXPECT_FALSE(std::filesystem::exists(Backup()));
    CommandResult restore = RestoreProgramFile(state_);
    EXPECT_EQ(restore.message.FirstNumber(), kMsgNoBackup) << "no backup: nothing to hold";
}

TEST_F(ReplaceFiles, OnlyARegularFileIsABackup) {
    WriteFile(state_.ProgramFileName, "program");
    // A non-empty folder sits at the backup path.
    std::filesystem::create_directories(Backup() / "inside");
    CommandResult r = RestoreProgramFile(state_);
    // Restore fails with 80061, and neither the program nor the folder is touched.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.FirstNumber(), 80061);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "program");
    EXPECT_TRUE(std::filesystem::is_directory(Backup() / "inside"));
}

TEST_F(ReplaceFiles, RestoreWithoutProgramFileAndWhenTheMoveFails) {
    // Only a backup exists; there is no program file.
    WriteFile(Backup(), "backup");
    CommandResult restored = RestoreProgramFile(state_);
    EXPECT_TRUE(restored.ok);
    EXPECT_EQ(ReadFile(state_.ProgramFileName), "backup");

    // A folder in the program file's place cannot be replaced: the backup stays.
    std::filesystem::remove(state_.ProgramFileName);
    // The program name is now a non-empty folder, so the backup cannot be moved over it.
    std::filesystem::create_directories(state_.ProgramFileName / "inside");
    WriteFile(Backup(), "backup");
    CommandResult failed = RestoreProgramFile(state_);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(ReadFile(Backup()), "backup");
    ASSERT_FALSE(failed.message.pieces.empty());
    EXPECT_EQ(failed.message.FirstNumber(), kMsgCannotRestore);
    // The message names the backup file, which the user still has.
    EXPECT_NE(EnglishText(failed.message).find("app.exe.bak"), std::string::npos) << EnglishText(failed.message);
}

}  // namespace
}  // namespace tralkin::testing
