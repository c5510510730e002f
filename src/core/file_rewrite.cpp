#include "core/file_rewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include "core/input_file.h"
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

// The extended attributes of `from` (labels, capabilities, user data) onto
// the open file; best effort, as a user may not set every namespace.
void CopyExtendedAttributes(const std::filesystem::path& from, int to_fd) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) return;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0) return;
    names.resize(static_cast<std::size_t>(got));
    std::string value;
    for (std::size_t start = 0; start < names.size();) {
        const std::string name(names.c_str() + start);
        start += name.size() + 1;
        const ssize_t length = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (length < 0) continue;
        value.resize(static_cast<std::size_t>(length));
        if (::getxattr(from.c_str(), name.c_str(), value.data(), value.size()) != length) continue;
        (void)::fsetxattr(to_fd, name.c_str(), value.data(), value.size(), 0);
    }
}

// Temporary and set-aside files carry the process that made them in their
// names (".NAME.tmp-PID-...", ".NAME.bak.old-PID-..."); those of processes
// that no longer run were left by a run that was killed, and go.
void RemoveStaleSiblings(const std::filesystem::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::size_t tag = std::string::npos;
        for (const char* marker : {"tmp-", "old-"}) {
            const std::size_t at = name.find(marker, prefix.size());
            if (at != std::string::npos && (tag == std::string::npos || at < tag)) tag = at;
        }
        if (tag == std::string::npos) continue;
        // Only the names this module makes: NAME, NAME.bak or NAME.orig, then the tag.
        const std::string middle = name.substr(prefix.size(), tag - prefix.size());
        if (!middle.empty() && middle != "bak." && middle != "orig.") continue;
        const long pid = std::strtol(name.c_str() + tag + 4, nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

// Writes `bytes` to a new temporary file beside `file`, flushed to disk, with
// the owner, permission bits and extended attributes of `file` when it exists.
Status WriteTemporary(const std::filesystem::path& file, std::string_view bytes, std::filesystem::path& temporary) {
    RemoveStaleSiblings(file);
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
        // Owner first: a change of owner clears the setuid and setgid bits,
        // which the mode then sets again.
        if (original.st_uid != ::geteuid() || original.st_gid != ::getegid()) {
            (void)::fchown(fd, original.st_uid, original.st_gid);  // only root may; best effort
        }
        (void)::fchmod(fd, original.st_mode & 07777);
        CopyExtendedAttributes(file, fd);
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

// A symbolic link is followed, so the program it points to changes (in its
// own folder), not the link.
std::filesystem::path RewriteTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

std::filesystem::path BackupNameFor(const std::filesystem::path& file) {
    std::filesystem::path backup = file;
    backup += ".bak";
    return backup;
}

Status WriteFileAtomic(const std::filesystem::path& given, std::string_view bytes) {
    const std::filesystem::path file = RewriteTarget(given);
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

Status CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to) {
    InputFile in;
    if (Status opened = in.Open(from); !opened.ok()) return opened;
    std::filesystem::path temporary;
    int error = 0;
    RemoveStaleSiblings(to);
    const int out = CreateUniqueSibling(to, "tmp", temporary, error);
    if (out < 0) return FileFailure(kMsgCannotCreateTemporary, to, error);
    auto fail = [&](int number) {
        const int saved = errno;
        ::close(out);
        ::unlink(temporary.c_str());
        return FileFailure(number, to, saved);
    };
    struct stat info {};
    if (::fstat(in.fd(), &info) != 0) return fail(kMsgCannotRead);
    (void)::fchmod(out, info.st_mode & 0777);
    for (;;) {
        const ssize_t n = ::copy_file_range(in.fd(), nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(kMsgCannotWrite);
        if (n == 0) break;
    }
    if (!StepAllowed("fsync") || ::fsync(out) != 0) return fail(kMsgCannotFlush);
    if (::close(out) != 0 || !Rename("rename-into-place", temporary, to)) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return FileFailure(kMsgCannotReplace, to, saved);
    }
    SyncFolder(to);
    return Status::Ok();
}

Status RewriteWithBackup(const std::filesystem::path& given, std::string_view bytes) {
    const std::filesystem::path file = RewriteTarget(given);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return FileFailure(kMsgCannotOpen, file, errno);
    if (!S_ISREG(info.st_mode)) return Status::Fail(kMsgNotRegularFile, {Quoted(file)});
    // A file nobody may write is one its owner wants kept as it is (the
    // read-only attribute of Windows): it is refused, even to root.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Status::Fail(kMsgFileReadOnly, {Quoted(file)});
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

    // The old content gets the backup name as a second link, so the file's
    // own name holds it until the new content is renamed over it: at no
    // instant is the name missing. Where links are not supported, it moves.
    bool linked = true;
    if (!StepAllowed("rename-to-backup") || ::link(file.c_str(), backup.c_str()) != 0) {
        const int saved = errno;
        const bool no_links = saved == EPERM || saved == EOPNOTSUPP || saved == EXDEV || saved == EMLINK;
        if (!no_links || !Rename("rename-to-backup", file, backup)) {
            Message failure = Message::Number(kMsgCannotBackUp, {Quoted(file), Quoted(backup), SystemReason(saved)});
            restore_backup(failure);
            return give_up(std::move(failure));
        }
        linked = false;
    }

    if (!Rename("rename-into-place", temporary, file)) {
        Message failure = FileFailure(kMsgCannotReplace, file, errno).message;
        if (linked) {
            ::unlink(backup.c_str());  // the file still has its own name
            restore_backup(failure);
        } else if (::rename(backup.c_str(), file.c_str()) != 0) {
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

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the hold
}

Status FileLock::Acquire(const std::filesystem::path& given) {
    const std::filesystem::path file = RewriteTarget(given);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return Status::Ok();
        struct stat held {};
        if (::fstat(fd_, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return Status::Ok();
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int saved = errno;
            ::close(fd_);
            fd_ = -1;
            if (saved == EWOULDBLOCK) return Status::Fail(kMsgFileInUse, {Quoted(file)});
            return Status::Ok();  // no locks on this file system: nothing to hold
        }
        // A run that finished meanwhile renamed its new content over the
        // name: the hold must be on what the name holds now.
        struct stat named {};
        if (::stat(file.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            return Status::Ok();
    }
    return Status::Fail(kMsgFileInUse, {Quoted(file)});
}

void SetRewriteFaultHookForTesting(RewriteFaultHook hook) {
    std::lock_guard lock(g_hook_mutex);
    g_fault_hook = std::move(hook);
}

}  // namespace tralkin
