// Reading the files a user names: only regular files, never waited on, and
// never more than the limit. A reader that waits on a named pipe hangs here
// until the test's timeout.
#include "core/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/config/config_test_util.h"
#include "core/message_numbers.h"
#include "core/message_test_util.h"

namespace tralkin {
namespace {

namespace fs = std::filesystem;

// Each non-regular path and the missing file must fail with its own message number, a reason text
// and the path, and must leave the output string empty.
TEST(InputFiles, OnlyRegularFilesAreRead) {
    test::TempDir dir;
    const fs::path folder = dir.Path();
    // A named pipe with no writer would block a plain open, so it checks that the type is tested
    // without waiting.
    ASSERT_EQ(mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.txt");
    const struct {
        fs::path file;
        int message;
        const char* reason;
    } cases[] = {
        {folder / "pipe.txt", kMsgNotRegularFile, "not a regular file"},
        {"/dev/zero", kMsgNotRegularFile, "not a regular file"},  // would never end
        {folder / "folder.txt", kMsgNotRegularFile, "not a regular file"},
        {folder / "missing.txt", kMsgCannotOpen, "Cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string bytes = "stale";
        const Status read = ReadWholeFile(c.file, bytes);
        EXPECT_EQ(read.message.FirstNumber(), c.message);
        EXPECT_NE(EnglishText(read).find(c.reason), std::string::npos) << EnglishText(read);
        EXPECT_NE(EnglishText(read).find(c.file.string()), std::string::npos) << EnglishText(read);
        EXPECT_TRUE(bytes.empty());

        // InputFile::Open must refuse the same paths and keep fd() at -1.
        InputFile input;
        EXPECT_EQ(input.Open(c.file).message.FirstNumber(), c.message);
        EXPECT_EQ(input.fd(), -1);
    }
}

TEST(InputFiles, ARegularFileIsOpenedForPlainBlockingReads) {
    test::TempDir dir;
    InputFile input;
    ASSERT_TRUE(input.Open(dir.Write("plain.txt", "abc")).ok());
    EXPECT_EQ(input.size(), 3);
    // The open may use a non-blocking flag so that it never waits, but that flag must be cleared
    // before the descriptor is handed out for reads.
    const int flags = fcntl(input.fd(), F_GETFL);
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0) << "the flag that kept the open from waiting stayed on the descriptor";
}

// A file exactly at the limit is read whole; anything larger fails with kMsgFileTooLarge and a
// text naming the size, the limit and the file.
TEST(InputFiles, SizesAreCappedNamingFileSizeAndLimit) {
    test::TempDir dir;
    const fs::path folder = dir.Path();
    dir.Write("ten.txt", "0123456789");
    dir.Write("eleven.txt", "0123456789A");
    // A sparse file one byte over the text limit costs no disk: it is refused by its size, unread.
    { std::ofstream(folder / "huge.txt").put('x'); }
    // One byte over kMaxTextFileSize; the expected text "has 1073741825 bytes" makes that limit
    // 1073741824.
    fs::resize_file(folder / "huge.txt", static_cast<std::uintmax_t>(kMaxTextFileSize) + 1);
    const struct {
        const char* name;
        fs::path file;
        std::int64_t limit;
        const char* failure;  // nullptr: read whole
    } cases[] = {
        {"at the limit", folder / "ten.txt", 10, nullptr},
        {"one byte over", folder / "eleven.txt", 10, "has 11 bytes, more than the 10 bytes"},
        {"over the text limit", folder / "huge.txt", kMaxTextFileSize, "has 1073741825 bytes"},
        // Files of /proc say they are empty; what they hold still counts.
        {"grows past the limit while read", "/proc/self/maps", 10, "more than the 10 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        // The default limit of ReadWholeFile is used when the case's limit is kMaxTextFileSize, so
        // both overloads are exercised.
        const Status read = c.limit == kMaxTextFileSize ? ReadWholeFile(c.file, bytes)
                                                        : ReadWholeFile(c.file, bytes, c.limit);
        if (c.failure == nullptr) {
            EXPECT_TRUE(read.ok()) << EnglishText(read);
            EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), c.limit);
            continue;
        }
        EXPECT_EQ(read.message.FirstNumber(), kMsgFileTooLarge);
        EXPECT_NE(EnglishText(read).find(c.failure), std::string::npos) << EnglishText(read);
        EXPECT_NE(EnglishText(read).find(c.file.string()), std::string::npos) << EnglishText(read);
        EXPECT_TRUE(bytes.empty());
    }
    std::string maps;
    // With the default limit, the same /proc file is read in full despite reporting size zero.
    ASSERT_TRUE(ReadWholeFile("/proc/self/maps", maps).ok());
    EXPECT_NE(maps.find('\n'), std::string::npos) << "a file that says it is empty is read all the same";
}

}  // namespace
}  // namespace tralkin
