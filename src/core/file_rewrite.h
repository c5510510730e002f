// Files are never lost: every rewrite of a user's file goes through here.
//  1. the new content goes to a temporary file in the same folder, flushed and fsynced,
//     with the file's owner, mode bits (setuid and setgid too) and extended attributes;
//  2. only then the backup is made (old backup removed, the old content linked as
//     name + ".bak") and the temporary file renamed over the file's name, which
//     therefore names the old or the new content at every instant;
//  3. any failure removes the temporary file and leaves the file and its previous
//     backup exactly as they were; the status names the file and the reason.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/status.h"

namespace tralkin {

// name + ".bak"
std::filesystem::path BackupNameFor(const std::filesystem::path& file);

// Replaces (or creates) `file` with `bytes` through a temporary file; no backup.
[[nodiscard]] Status WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// Makes `to` a copy of `from` through a temporary file beside `to` (the
// system copies the bytes); `to` is replaced if it exists.
[[nodiscard]] Status CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

// A symbolic link is followed: its target is rewritten, in its own folder,
// and its backups are the target's (RewriteTarget names that file).
[[nodiscard]] std::filesystem::path RewriteTarget(const std::filesystem::path& file);
// Temporary files that killed runs left beside the file are removed first.

// Replaces `file` with `bytes`, keeping the old content as name + ".bak"
// (an earlier backup is replaced). `file` must exist and be writable by
// someone (a file without any write permission is refused as read-only).
[[nodiscard]] Status RewriteWithBackup(const std::filesystem::path& file, std::string_view bytes);

// An exclusive hold on a file for a whole command, from its first read to
// its last write: a second command that wants to rewrite the same file (in
// this process or another) fails at once with "in use" instead of working
// on it at the same time and losing one of the two results. Released when
// destroyed. A file that is missing or not a regular file is not held (the
// command reports what is wrong with it).
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    [[nodiscard]] Status Acquire(const std::filesystem::path& file);

private:
    int fd_ = -1;
};

// Tests only: called before each step ("write", "fsync", "remove-backup",
// "rename-to-backup", "rename-into-place"); returning false makes that step
// fail.
using RewriteFaultHook = std::function<bool(std::string_view step)>;
void SetRewriteFaultHookForTesting(RewriteFaultHook hook);

}  // namespace tralkin
