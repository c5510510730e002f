// Files are never lost: every rewrite of a user's file goes through here.
//  1. the new content goes to a temporary file in the same folder, flushed and fsynced;
//  2. only then the backup is made (old backup removed, file moved to name + ".bak")
//     and the temporary file renamed to the file's name;
//  3. any failure removes the temporary file and leaves the file and its previous
//     backup exactly as they were; the status names the file and the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/status.h"

namespace tralkin {

// What an open file was at one moment: the same file (device and inode) with
// the same size and times still holds the same bytes. Timestamps are
// fine-grained once they have been looked at (multigrain timestamps), so a
// write after the look changes them.
struct FileIdentity {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Unknown when fstat fails or fd is not a regular file.
[[nodiscard]] FileIdentity IdentityOfOpenFile(int fd);

struct ByteRange {
    std::int64_t offset = 0;
    std::int64_t count = 0;
};

// Where the new content of a rewrite came from: the bytes of `identity`
// with only the bytes inside `changed` made different. The rewrite then copies
// the file inside the kernel (copy_file_range: a reflink where the filesystem
// shares blocks) and writes only the changed bytes; when the file is no longer
// that file, or the copy is refused, all bytes are written as usual. The
// result on disk is the same either way.
struct RewriteSource {
    FileIdentity identity;
    std::span<const ByteRange> changed;
};

// name + ".bak"
std::filesystem::path BackupNameFor(const std::filesystem::path& file);

[[nodiscard]] Status ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// Replaces (or creates) `file` with `bytes` through a temporary file; no backup.
[[nodiscard]] Status WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// Replaces `file` with `bytes`, keeping the old content as name + ".bak"
// (an earlier backup is replaced). `file` must exist.
[[nodiscard]] Status RewriteWithBackup(const std::filesystem::path& file, std::string_view bytes);
[[nodiscard]] Status RewriteWithBackup(const std::filesystem::path& file, std::string_view bytes,
                                       const RewriteSource& source);

// Tests only: called before each step ("write", "copy", "fsync", "remove-backup",
// "rename-to-backup", "rename-into-place"); returning false makes that step
// fail. A failed "copy" (the kernel-side copy of a RewriteSource) is not an
// error: the rewrite falls back to writing all bytes, as it does for a
// filesystem without copy_file_range.
using RewriteFaultHook = std::function<bool(std::string_view step)>;
void SetRewriteFaultHookForTesting(RewriteFaultHook hook);

}  // namespace tralkin
