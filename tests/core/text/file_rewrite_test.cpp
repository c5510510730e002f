/*
 * Tests for rewriting a file in place while keeping the previous content as a ".bak" copy, for the
 * atomic write without a backup, and for the whole-file read and the file lock they use. Each test
 * works in a fresh folder under /tmp made in SetUp and removed in TearDown. Failures are injected
 * through a step hook that receives each step's name and fails that step when it returns false.
 * The tests then check that the target, its backup and the folder listing are unchanged. TearDown
 * clears the hook so that a failed test cannot leave it set for the next one.
 */
#include "core/file_rewrite.h"
#include "core/input_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <set>

#include "core/message_numbers.h"
#include "core/message_test_util.h"

namespace tralkin {
namespace {

namespace fs = std::filesystem;

// The steps of a rewrite, each with the message its failure gives.
const struct {
    // Step name as passed to the fault hook; the failure test matches it by string comparison.
    const char* name;
    // Message number expected as the first number of the failing Status.
    int message;
} kSteps[] = {
    {"write", kMsgCannotWrite},
    {"fsync", kMsgCannotFlush},
    {"remove-backup", kMsgCannotReplaceBackup},
    {"rename-to-backup", kMsgCannotBackUp},
    {"rename-into-place", kMsgCannotReplace},
};

// Fixture owning a private temporary folder; file_ is the rewrite target inside it.
class FileRewrite : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the array must be writable and is read back
        // after the call.
        char folder_template[] = "/tmp/tralkin-rewrite-XXXXXX";
        ASSERT_NE(mkdtemp(folder_template), nullptr);
        folder_ = folder_template;
        file_ = folder_ / "program.exe";
    }
    void TearDown() override {
        SetRewriteFaultHookForTesting(nullptr);
        fs::remove_all(folder_);
    }

    // Writes raw bytes, truncating any earlier content, so a test can reset a file between loop
    // rounds.
    static void Put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Returns nullopt for an absent file, so a test can expect a backup to be missing as well as
    // to hold given bytes.
    static std::optional<std::string> Get(const fs::path& file) {
        std::string bytes;
        if (!fs::exists(file)) return std::nullopt;
        EXPECT_TRUE(ReadWholeFile(file, bytes).ok());
        return bytes;
    }
    // The set of names in the folder lets a test prove that no temporary or stray file was left
    // behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(FileRewrite, BackupNameAppendsBak) {
    EXPECT_EQ(BackupNameFor("/a/b/prog.exe"), fs::path("/a/b/prog.exe.bak"));
    EXPECT_EQ(BackupNameFor("prog"), fs::path("prog.bak"));
}

TEST_F(FileRewrite, RewriteKeepsTheOldContentAsBackup) {
    // Runs once with no earlier backup and once with one, which the rewrite must replace with the
    // current content.
    for (bool earlier_backup : {false, true}) {
        SCOPED_TRACE(earlier_backup);
        Put(file_, "old");
        // Clears the backup left by the first round, so the false round really starts without one.
        fs::remove(BackupNameFor(file_));
        if (earlier_backup) Put(BackupNameFor(file_), "older");
        ASSERT_TRUE(RewriteWithBackup(file_, "new content").ok());
        EXPECT_EQ(Get(file_), "new content");
        EXPECT_EQ(Get(BackupNameFor(file_)), "old");
        EXPECT_EQ(Names(), (std::set<std::string>{"program.exe", "program.exe.bak"}));
    }
}

TEST_F(FileRewrite, RewriteKeepsPermissionBits) {
    Put(file_, "old");
    ASSERT_EQ(chmod(file_.c_str(), 0751), 0);
    ASSERT_TRUE(RewriteWithBackup(file_, "new").ok());
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0751u);

    // The second half checks that WriteFileAtomic also carries the mode over to its replacement.
    ASSERT_EQ(chmod(file_.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(file_, "newer").ok());
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileRewrite, RewriteOfAMissingFileFailsAndCreatesNothing) {
    const Status status = RewriteWithBackup(file_, "new");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(EnglishText(status).find("program.exe"), std::string::npos);
    // A failed rewrite must leave the folder empty: no backup and no temporary file.
    EXPECT_TRUE(Names().empty());
}

TEST_F(FileRewrite, AtomicWriteCreatesAndReplaces) {
    ASSERT_TRUE(WriteFileAtomic(file_, "first").ok());
    EXPECT_EQ(Get(file_), "first");
    // Writing empty content must still replace the file and leave a zero-length file, not a
    // missing one.
    ASSERT_TRUE(WriteFileAtomic(file_, "").ok());
    EXPECT_EQ(Get(file_), "");
    EXPECT_EQ(Names(), std::set<std::string>{"program.exe"});

    const Status in_missing_folder = WriteFileAtomic(folder_ / "no" / "file.txt", "x");
    EXPECT_FALSE(in_missing_folder.ok());
    EXPECT_NE(EnglishText(in_missing_folder).find("file.txt"), std::string::npos);
}

// Makes each step in kSteps fail in turn, both with and without an earlier backup, and checks that
// the file, the backup and the folder listing are exactly as they were before.
TEST_F(FileRewrite, AFailureAtAnyStepLeavesFileAndBackupAsTheyWere) {
    for (bool earlier_backup : {false, true}) {
        for (const auto& step_case : kSteps) {
            const char* failing = step_case.name;
            SCOPED_TRACE(std::string(failing) + (earlier_backup ? " with backup" : " without backup"));
            fs::remove(BackupNameFor(file_));
            // The length 14 keeps the embedded NUL, so the check on the restored content also
            // covers bytes after a zero.
            Put(file_, std::string("original\0bytes", 14));
            if (earlier_backup) Put(BackupNameFor(file_), "earlier backup");
            const std::set<std::string> before = Names();

            bool reached = false;
            // The hook lets every step through except the one under test; reached records whether
            // the rewrite ever asked for it.
            SetRewriteFaultHookForTesting([&](std::string_view step) {
                if (step != failing) return true;
                reached = true;
                return false;
            });
            const Status status = RewriteWithBackup(file_, "replacement");
            SetRewriteFaultHookForTesting(nullptr);

            // A step that was never asked for can only be remove-backup when no backup exists, and
            // the rewrite must then succeed.
            if (!reached) {
                // Without an earlier backup there is nothing to remove.
                EXPECT_TRUE(!earlier_backup && std::string_view(failing) == "remove-backup");
                EXPECT_TRUE(status.ok());
                continue;
            }
            EXPECT_FALSE(status.ok());
            EXPECT_EQ(status.message.FirstNumber(), step_case.message);
            EXPECT_NE(EnglishText(status).find("program.exe"), std::string::npos) << EnglishText(status);
            EXPECT_EQ(Get(file_), std::string("original\0bytes", 14));
            // The backup must either hold its earlier content or still be absent; a failed rewrite
            // must not leave a new one.
            EXPECT_EQ(Get(BackupNameFor(file_)),
                      earlier_backup ? std::optional<std::string>("earlier backup") : std::nullopt);
            EXPECT_EQ(Names(), before);
        }
    }
}

TEST_F(FileRewrite, AtomicWriteFailureLeavesTheFile) {
    // WriteFileAtomic has no backup steps, so only these three steps are injected here.
    for (const char* failing : {"write", "fsync", "rename-into-place"}) {
        SCOPED_TRACE(failing);
        Put(file_, "kept");
        SetRewriteFaultHookForTesting([&](std::string_view step) { return step != failing; });
        EXPECT_FALSE(WriteFileAtomic(file_, "lost").ok());
        SetRewriteFaultHookForTesting(nullptr);
        EXPECT_EQ(Get(file_), "kept");
        EXPECT_EQ(Names(), std::set<std::string>{"program.exe"});
    }
}

// A real failure rather than an injected one: the file size limit makes the
// write of the temporary file fail part-way, as a full disk would.
TEST_F(FileRewrite, FullDiskLeavesFileAndBackupAsTheyWere) {
    Put(file_, "original");
    Put(BackupNameFor(file_), "earlier backup");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, going past the size limit makes write fail with an error instead
        // of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {4096, 4096};
        // A 4096-byte limit against 1 << 20 bytes (1048576) forces the temporary-file write to
        // fail part-way.
        setrlimit(RLIMIT_FSIZE, &limit);
        const Status status = RewriteWithBackup(file_, std::string(1 << 20, 'x'));
        const bool names_reason = EnglishText(status).find("program.exe") != std::string::npos &&
                                  EnglishText(status).find("too large") != std::string::npos;
        // Exit code 0 means a failure that names the file and the reason, 1 an unexpected success,
        // and 2 a failure with the wrong text.
        _exit(status.ok() ? 1 : names_reason ? 0 : 2);
    }
    int wait_status = 0;
    // The checks on the files run in the parent, after the child has exited, so they see the state
    // the child left.
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0);
    EXPECT_EQ(Get(file_), "original");
    EXPECT_EQ(Get(BackupNameFor(file_)), "earlier backup");
    EXPECT_EQ(Names(), (std::set<std::string>{"program.exe", "program.exe.bak"}));
}

TEST_F(FileRewrite, ReadWholeFileReportsTheFile) {
    std::string bytes = "stale";
    const Status missing = ReadWholeFile(folder_ / "absent.bin", bytes);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(EnglishText(missing).find("absent.bin"), std::string::npos);
    // On failure the output string is cleared, not left holding its earlier "stale" value.
    EXPECT_TRUE(bytes.empty());
    // A directory is refused, even though it exists.
    EXPECT_FALSE(ReadWholeFile(folder_, bytes).ok());
}

TEST_F(FileRewrite, ASymbolicLinkRewritesItsTarget) {
    // The link used to become a regular file and the real program never changed.
    const fs::path real_folder = folder_ / "real";
    fs::create_directories(real_folder);
    Put(real_folder / "program.exe", "old");
    fs::create_symlink(real_folder / "program.exe", file_);
    ASSERT_TRUE(RewriteWithBackup(file_, "new").ok());
    // The link itself stays a link; the new content and the backup both land beside the real file
    // it points to.
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(Get(real_folder / "program.exe"), "new");
    EXPECT_EQ(Get(real_folder / "program.exe.bak"), "old");
}

TEST_F(FileRewrite, KeepsModeBitsAndExtendedAttributes) {
    Put(file_, "old");
    // 04750 includes the setuid bit, which the rewrite must carry over along with the permission
    // bits.
    ASSERT_EQ(::chmod(file_.c_str(), 04750), 0);
    // Extended attributes may be unsupported by the filesystem, so the attribute check runs only
    // if setting one worked.
    const bool has_xattr = ::setxattr(file_.c_str(), "user.tralkin", "kept", 4, 0) == 0;
    ASSERT_TRUE(RewriteWithBackup(file_, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 04750u) << "setuid kept";
    if (has_xattr) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(file_.c_str(), "user.tralkin", value, sizeof value), 4);
        EXPECT_EQ(std::string(value), "kept");
    }
}

TEST_F(FileRewrite, AReadOnlyFileIsRefused) {
    Put(file_, "old");
    ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
    const Status status = RewriteWithBackup(file_, "new");
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message.FirstNumber(), kMsgFileReadOnly);
    EXPECT_EQ(Get(file_), "old");
    // A refused rewrite must not create a backup.
    EXPECT_FALSE(fs::exists(folder_ / "program.exe.bak"));
}

TEST_F(FileRewrite, TemporaryFilesOfKilledRunsAreRemovedByTheNextRun) {
    // A process that has ended: its temporary files are stale.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // The parent of the test process is still running, so temporary names carrying its pid must be
    // kept.
    const std::string alive = std::to_string(getppid());
    Put(file_, "old");
    // Hidden names of the form .<target>.<kind>-<pid>-<n>-<hex>, for this target and the dead pid,
    // are expected to be swept by the next rewrite.
    const std::string stale[] = {".program.exe.tmp-" + dead + "-0-00000001", ".program.exe.bak.old-" + dead + "-3-0000abcd",
                                 ".program.exe.orig.tmp-" + dead + "-1-00000002"};
    // Kept: a living pid, another target's name, and a name without the leading dot.
    const std::string kept[] = {".program.exe.tmp-" + alive + "-0-00000001", ".other.exe.tmp-" + dead + "-0-00000001",
                                "program.exe.tmp-" + dead + "-0-00000001"};
    for (const auto& name : stale) Put(folder_ / name, "x");
    for (const auto& name : kept) Put(folder_ / name, "x");
    ASSERT_TRUE(RewriteWithBackup(file_, "new").ok());
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
}

TEST_F(FileRewrite, ALockedFileIsInUse) {
    Put(file_, "old");
    {
        FileLock first;
        // While first holds the lock, a second acquisition of the same file fails with
        // kMsgFileInUse.
        ASSERT_TRUE(first.Acquire(file_).ok());
        FileLock second;
        const Status status = second.Acquire(file_);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.message.FirstNumber(), kMsgFileInUse);
    }
    FileLock after;
    // Once first and second go out of scope the lock is free again.
    EXPECT_TRUE(after.Acquire(file_).ok()) << "released with its holder";
    FileLock missing;
    // Locking a path that does not exist succeeds.
    EXPECT_TRUE(missing.Acquire(folder_ / "absent").ok()) << "nothing to hold";
}

}  // namespace
}  // namespace tralkin
