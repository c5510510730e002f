// Reading the files a user names: only regular files, never waited on, and
// never more than the limit. A reader that waits on a named pipe hangs here
// until the test's timeout.
#include "core/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/message_numbers.h"
#include "core/message_test_util.h"

namespace tralkin {
namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char folder_template[] = "/tmp/tralkin-input-XXXXXX";
        ASSERT_NE(mkdtemp(folder_template), nullptr);
        folder_ = folder_template;
        ASSERT_EQ(mkfifo((folder_ / "pipe.txt").c_str(), 0600), 0);
        fs::create_directory(folder_ / "folder.txt");
    }
    void TearDown() override { fs::remove_all(folder_); }

    static void Put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path folder_;
};

TEST_F(InputFiles, OnlyRegularFilesAreRead) {
    const struct {
        fs::path file;
        int message;
        const char* reason;
    } cases[] = {
        {folder_ / "pipe.txt", kMsgNotRegularFile, "not a regular file"},
        {"/dev/zero", kMsgNotRegularFile, "not a regular file"},  // would never end
        {folder_ / "folder.txt", kMsgNotRegularFile, "not a regular file"},
        {folder_ / "missing.txt", kMsgCannotOpen, "Cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string bytes = "stale";
        const Status read = ReadWholeFile(c.file, bytes);
        EXPECT_EQ(read.message.FirstNumber(), c.message);
        EXPECT_NE(EnglishText(read).find(c.reason), std::string::npos) << EnglishText(read);
        EXPECT_NE(EnglishText(read).find(c.file.string()), std::string::npos) << EnglishText(read);
        EXPECT_TRUE(bytes.empty());

        InputFile input;
        EXPECT_EQ(input.Open(c.file).message.FirstNumber(), c.message);
        EXPECT_EQ(input.fd(), -1);
    }
}

TEST_F(InputFiles, ARegularFileIsOpenedForPlainBlockingReads) {
    Put(folder_ / "plain.txt", "abc");
    InputFile input;
    ASSERT_TRUE(input.Open(folder_ / "plain.txt").ok());
    EXPECT_EQ(input.size(), 3);
    const int flags = fcntl(input.fd(), F_GETFL);
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0) << "the flag that kept the open from waiting stays on the descriptor";
}

TEST_F(InputFiles, SizesAreCappedNamingFileSizeAndLimit) {
    Put(folder_ / "ten.txt", "0123456789");
    Put(folder_ / "eleven.txt", "0123456789A");
    // A sparse file one byte over the text limit costs no disk: it is refused by its size, unread.
    { std::ofstream(folder_ / "huge.txt").put('x'); }
    fs::resize_file(folder_ / "huge.txt", static_cast<std::uintmax_t>(kMaxTextFileSize) + 1);
    const struct {
        const char* name;
        fs::path file;
        std::int64_t limit;
        const char* failure;  // nullptr: read whole
    } cases[] = {
        {"at the limit", folder_ / "ten.txt", 10, nullptr},
        {"one byte over", folder_ / "eleven.txt", 10, "has 11 bytes, more than the 10 bytes"},
        {"over the text limit", folder_ / "huge.txt", kMaxTextFileSize, "has 1073741825 bytes"},
        // Files of /proc say they are empty; what they hold still counts.
        {"grows past the limit while read", "/proc/self/maps", 10, "more than the 10 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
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
    ASSERT_TRUE(ReadWholeFile("/proc/self/maps", maps).ok());
    EXPECT_NE(maps.find('\n'), std::string::npos) << "a file that says it is empty is read all the same";
}

}  // namespace
}  // namespace tralkin
