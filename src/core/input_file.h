// Opening and reading the files a user names (program, comparison, memory,
// dictionary, text and settings files). Only a regular file is read: a named
// pipe would wait for a writer forever and a device such as /dev/zero never
// ends, so a file is opened without waiting and checked on the descriptor
// before a byte of it is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/status.h"

namespace tralkin {

// Text-like files are read whole into memory and decoded there; 1 GiB is far
// beyond any real comparison or memory file and still fits in a desktop's memory.
inline constexpr std::int64_t kMaxTextFileSize = std::int64_t{1} << 30;

// A regular file open for reading; the descriptor is closed with the object.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens `file` without waiting for a writer and keeps it only when it is
    // a regular file. Fails, naming the file, when it cannot be opened
    // (kMsgCannotOpen, the reason), is not a regular file (kMsgNotRegularFile)
    // or its status cannot be had (kMsgCannotRead, the reason).
    [[nodiscard]] Status Open(const std::filesystem::path& file);
    void Close();

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] std::int64_t size() const { return size_; }  // at the open

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// A failure of message `number` naming the file and the system's reason for `error`.
[[nodiscard]] Status FileFailure(int number, const std::filesystem::path& file, int error);

// The failure for a file larger than `limit`: the file, its size and the limit.
[[nodiscard]] Status FileTooLarge(const std::filesystem::path& file, std::int64_t size, std::int64_t limit);

// Reads the whole of `file` into `bytes` (left empty on failure). Fails like
// InputFile::Open, when a read fails, and with FileTooLarge when the file
// holds more than `limit` bytes (also one that grows past it while read).
[[nodiscard]] Status ReadWholeFile(const std::filesystem::path& file, std::string& bytes,
                                   std::int64_t limit = kMaxTextFileSize);

}  // namespace tralkin
