// Line handling shared by the translation memory commands (not a public API).
// Lines stay in their escaped form; a file that came with a UTF-8 byte-order
// mark is written back with one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "config/settings.h"
#include "core/command.h"
#include "core/status.h"
#include "text/linefile.h"

namespace tralkin::memory_detail {

// Next non-empty line; false at the end of the file.
bool NextNonEmpty(LineReader& reader, std::u16string& line);

// Reads ComparisonFileName, lets `transform` write the new lines and replaces
// the file through the rewrite protocol (old content kept as name + ".bak",
// BackupFileName set). On any failure the file and its earlier backup stay
// as they were and the result says why.
using Transform = std::function<void(LineReader& in, LineWriter& out)>;
[[nodiscard]] CommandResult RewriteComparison(const CommandState& state, const Transform& transform, int done_message);

}  // namespace tralkin::memory_detail
