#include "core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

Status FileFailure(int number, const std::filesystem::path& file, int error) {
    return Status::Fail(number, {Quoted(file), SystemReason(error)});
}

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

Status InputFile::Open(const std::filesystem::path& file) {
    Close();
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a
    // writer. O_NOCTTY: a terminal named by mistake must not become ours.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileFailure(kMsgCannotOpen, file, errno);
    fd_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        Close();
        return FileFailure(kMsgCannotRead, file, error);
    }
    if (!S_ISREG(info.st_mode)) {
        Close();
        return Status::Fail(kMsgNotRegularFile, {Quoted(file)});
    }
    // Reads of a regular file do not wait either way; the flag goes so that
    // the descriptor behaves like any other for whoever reads it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        Close();
        return FileFailure(kMsgCannotRead, file, error);
    }
    size_ = info.st_size;
    return Status::Ok();
}

Status FileTooLarge(const std::filesystem::path& file, std::int64_t size, std::int64_t limit) {
    return Status::Fail(kMsgFileTooLarge, {Quoted(file), Decimal(size), Decimal(limit)});
}

Status ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::int64_t limit) {
    bytes.clear();
    InputFile input;
    if (Status opened = input.Open(file); !opened.ok()) return opened;
    if (input.size() > limit) return FileTooLarge(file, input.size(), limit);
    // Straight into the string, in as few reads as the kernel allows; one
    // byte more than the size asked for, so a file that grew is noticed and
    // the string grows with it (never past one byte over the limit). Files
    // that say they are empty (those of /proc) are read all the same.
    const auto most = static_cast<std::size_t>(limit) + 1;
    std::size_t filled = 0;
    bytes.resize(std::min(input.size() > 0 ? static_cast<std::size_t>(input.size()) + 1 : 65536, most));
    for (;;) {
        if (filled == bytes.size()) {
            if (filled == most) {
                bytes.clear();
                return FileTooLarge(file, static_cast<std::int64_t>(filled), limit);
            }
            bytes.resize(std::min(bytes.size() * 2, most));
        }
        const ssize_t n = ::read(input.fd(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            bytes.clear();
            return FileFailure(kMsgCannotRead, file, error);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return Status::Ok();
}

}  // namespace tralkin
