#include "core/file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {
namespace {

std::mutex g_hook_mutex;
RewriteFaultHook g_fault_hook;

// False when a test asked this step to fail; errno then says why.
bool StepAllowed(std::string_view step) {
    RewriteFaultHook hook;
    {
        std::lock_guard lock(g_hook_mutex);
        hook = g_fault_hook;
    }
    if (hook && !hook(step)) {
        errno = EIO;
        return false;
    }
    return true;
}

// A failure naming the file and the system's reason.
Status FileFailure(int number, const std::filesystem::path& file, int error) {
    return Status::Fail(number, {Quoted(file), SystemReason(error)});
}

// A name in the file's folder that nothing else uses, created empty with
// O_EXCL so no other writer can take it; returns the open descriptor.
int CreateUniqueSibling(const std::filesystem::path& file, std::string_view tag,
                        std::filesystem::path& name, int& error) {
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    std::mt19937_64 random(device() ^ static_cast<std::uint64_t>(
                                          std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::filesystem::path folder = file.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%s-%d-%u-%08llx", std::string(tag).c_str(),
                      static_cast<int>(getpid()), counter.fetch_add(1),
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
        std::filesystem::path candidate = folder / ("." + file.filename().string() + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

void SyncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Writes bytes[offset, offset + count) at that offset of fd; false with errno set.
bool WriteAt(int fd, std::string_view bytes, std::int64_t offset, std::int64_t count) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, bytes.data() + offset, static_cast<std::size_t>(count), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        offset += n;
        count -= n;
    }
    return true;
}

// The temporary file is filled a chunk at a time, and each chunk is handed
// to the disk at once (sync_file_range, a hint: the fsync that follows is
// what makes the content safe). The disk then works while the next chunk is
// copied, and the fsync waits for the last chunk only, instead of for all the
// dirty pages a single large write leaves behind, which also makes the
// kernel throttle the writer.
constexpr std::int64_t kChunk = std::int64_t{8} << 20;

void StartWriteBack(int fd, std::int64_t offset, std::int64_t count) {
#ifdef SYNC_FILE_RANGE_WRITE
    (void)::sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)count;
#endif
}

// Writes bytes[0, size) into fd, chunk by chunk; false with errno set.
bool WriteAll(int fd, std::string_view bytes) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t start = 0; start < size; start += kChunk) {
        const std::int64_t count = std::min(kChunk, size - start);
        if (!WriteAt(fd, bytes, start, count)) return false;
        StartWriteBack(fd, start, count);
    }
    return true;
}

// Writes `bytes` to a new temporary file beside `file`, flushed to disk, with
// the permission bits of `file` when it exists.
Status WriteTemporary(const std::filesystem::path& file, std::string_view bytes, std::filesystem::path& temporary) {
    int error = 0;
    const int fd = CreateUniqueSibling(file, "tmp", temporary, error);
    if (fd < 0) {
        return FileFailure(kMsgCannotCreateTemporary, file, error);
    }
    auto fail = [&](int number) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return FileFailure(number, file, saved);
    };

    struct stat original {};
    if (::stat(file.c_str(), &original) == 0) {
        (void)::fchmod(fd, original.st_mode & 07777);
        if (original.st_uid != ::geteuid() || original.st_gid != ::getegid()) {
            (void)::fchown(fd, original.st_uid, original.st_gid);  // only root may; best effort
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }

    if (!StepAllowed("write") || !WriteAll(fd, bytes)) return fail(kMsgCannotWrite);
    if (!StepAllowed("fsync") || ::fsync(fd) != 0) return fail(kMsgCannotFlush);
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return FileFailure(kMsgCannotWrite, file, saved);
    }
    return Status::Ok();
}

bool Rename(std::string_view step, const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!StepAllowed(step)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::filesystem::path BackupNameFor(const std::filesystem::path& file) {
    std::filesystem::path backup = file;
    backup += ".bak";
    return backup;
}

Status WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path temporary;
    Status status = WriteTemporary(file, bytes, temporary);
    if (!status.ok()) return status;
    if (!Rename("rename-into-place", temporary, file)) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return FileFailure(kMsgCannotReplace, file, saved);
    }
    SyncFolder(file);
    return Status::Ok();
}

Status RewriteWithBackup(const std::filesystem::path& file, std::string_view bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return FileFailure(kMsgCannotOpen, file, errno);
    if (!S_ISREG(info.st_mode)) return Status::Fail(kMsgNotRegularFile, {Quoted(file)});
    const std::filesystem::path backup = BackupNameFor(file);

    std::filesystem::path temporary;
    Status status = WriteTemporary(file, bytes, temporary);
    if (!status.ok()) return status;

    auto give_up = [&](Message message) {
        ::unlink(temporary.c_str());
        return Status::Fail(std::move(message));
    };

    // The earlier backup is put aside rather than deleted, so that a later
    // failure can put it back.
    std::filesystem::path aside;
    struct stat backup_info {};
    if (::lstat(backup.c_str(), &backup_info) == 0) {
        if (S_ISDIR(backup_info.st_mode)) {
            return give_up(Message::Number(kMsgBackupIsFolder, {Quoted(file), Quoted(backup)}));
        }
        int error = 0;
        const int fd = CreateUniqueSibling(backup, "old", aside, error);
        if (fd < 0) return give_up(FileFailure(kMsgCannotReplaceBackup, backup, error).message);
        ::close(fd);
        if (!Rename("remove-backup", backup, aside)) {
            const int saved = errno;
            ::unlink(aside.c_str());
            return give_up(FileFailure(kMsgCannotReplaceBackup, backup, saved).message);
        }
    } else if (errno != ENOENT) {
        return give_up(FileFailure(kMsgCannotReplaceBackup, backup, errno).message);
    }

    // What could not be put back is said on a line of its own after the failure.
    auto restore_backup = [&](Message& failure) {
        if (aside.empty()) return;
        if (::rename(aside.c_str(), backup.c_str()) == 0) return;
        const Status kept = FileFailure(kMsgEarlierBackupKeptAs, aside, errno);
        failure.AddText(u"\n").Append(kept.message);
    };

    if (!Rename("rename-to-backup", file, backup)) {
        const int saved = errno;
        Message failure = Message::Number(kMsgCannotBackUp, {Quoted(file), Quoted(backup), SystemReason(saved)});
        restore_backup(failure);
        return give_up(std::move(failure));
    }

    if (!Rename("rename-into-place", temporary, file)) {
        Message failure = FileFailure(kMsgCannotReplace, file, errno).message;
        if (::rename(backup.c_str(), file.c_str()) != 0) {
            const Status kept = FileFailure(kMsgOldContentKeptAs, backup, errno);
            failure.AddText(u"\n").Append(kept.message);
        } else {
            restore_backup(failure);
        }
        return give_up(std::move(failure));
    }

    if (!aside.empty()) ::unlink(aside.c_str());
    SyncFolder(file);
    return Status::Ok();
}

void SetRewriteFaultHookForTesting(RewriteFaultHook hook) {
    std::lock_guard lock(g_hook_mutex);
    g_fault_hook = std::move(hook);
}

}  // namespace tralkin
