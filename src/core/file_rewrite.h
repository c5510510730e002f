// Files are never lost: every rewrite of a user's file goes through here.
//  1. the new content goes to a temporary file in the same folder, flushed and fsynced;
//  2. only then the backup is made (old backup removed, file moved to name + ".bak")
//     and the temporary file renamed to the file's name;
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

// Replaces `file` with `bytes`, keeping the old content as name + ".bak"
// (an earlier backup is replaced). `file` must exist.
[[nodiscard]] Status RewriteWithBackup(const std::filesystem::path& file, std::string_view bytes);

// Tests only: called before each step ("write", "fsync", "remove-backup",
// "rename-to-backup", "rename-into-place"); returning false makes that step
// fail.
using RewriteFaultHook = std::function<bool(std::string_view step)>;
void SetRewriteFaultHookForTesting(RewriteFaultHook hook);

}  // namespace tralkin
