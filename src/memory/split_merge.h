// 分割合并模块 (split/merge): takes a comparison file apart into two side
// files and puts it back together, by one of three methods:
//   0 offsets: name.off (positions) + name.dic (text pairs, a dictionary file)
//   1 items:   name.1 (position lines) + name.2 (translation lines)
//   2 fit:     name.ok (translation fits the source's space) + name.not
// Side files keep the comparison file's line ends, code page and escaping.
// A split never changes the comparison file; a merge never changes the side
// files, and replaces the comparison file only once the whole new content is
// written (so a failure part-way leaves the old comparison file in place).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "config/settings.h"
#include "core/command.h"
#include "text/codepage.h"

namespace tralkin {

// Side file names: the full comparison file name + suffix.
[[nodiscard]] std::filesystem::path SideFileName(const std::filesystem::path& comparison, std::u16string_view suffix);

// Fit measure: the length of `translation` is at most that of `source`, both
// in their stored (escaped) form, counted in code-page bytes when
// MeasureFitInBytes, else in UTF-16 code units.
[[nodiscard]] bool TranslationFits(std::u16string_view source, std::u16string_view translation,
                                   bool MeasureFitInBytes, const CodePage& code_page);

[[nodiscard]] CommandResult SplitOffsets(const CommandState& state);
[[nodiscard]] CommandResult SplitItems(const CommandState& state);
[[nodiscard]] CommandResult SplitByFit(const CommandState& state, bool MeasureFitInBytes);

[[nodiscard]] CommandResult MergeOffsets(const CommandState& state);
[[nodiscard]] CommandResult MergeItems(const CommandState& state);
[[nodiscard]] CommandResult MergeByPosition(const CommandState& state);

// The buttons: `分割方式` (split method) index 0, 1 or 2; any other index
// shows kMsgNoMethodSelected ("不该发生的故事！") and does nothing.
[[nodiscard]] CommandResult SplitComparisonFile(const CommandState& state, std::int32_t method,
                                                bool MeasureFitInBytes);
[[nodiscard]] CommandResult MergeComparisonFile(const CommandState& state, std::int32_t method);

}  // namespace tralkin
