// The input checks that run before a command: every problem collected into
// one message, so the user sees them all at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"

namespace tralkin {

// Scan and replace commands. Empty when all is well; otherwise the problems
// (kMsgProgramBoxEmpty, kMsgComparisonBoxEmpty, kMsgProgramFileMissing,
// kMsgComparisonFileMissing), each followed by a line break, then
// kMsgCorrectProgramInputs. Existence is tested only when both names are given.
// `probe_errors`, when given, receives a message for each unexpected error met
// while probing a file (see FileExists); the desktop program shows each in an
// error box before the collected problems.
[[nodiscard]] Message CheckProgramInputs(const std::filesystem::path& program, const std::filesystem::path& comparison,
                                         bool check_comparison, std::vector<Message>* probe_errors = nullptr);

// Comparison-file commands: kMsgDictionaryBoxEmpty, kMsgMemoryComparisonBoxEmpty,
// kMsgDictionaryFileMissing, kMsgMemoryComparisonFileMissing, then
// kMsgCorrectComparisonInputs. Existence is tested only when no name is missing.
[[nodiscard]] Message CheckComparisonInputs(const std::filesystem::path& comparison,
                                            const std::filesystem::path& dictionary, bool with_dictionary,
                                            std::vector<Message>* probe_errors = nullptr);

// True when the file system knows the path (after Unquote). Not-found errors
// answer false; any other error while probing (no permission on a folder,
// say) answers true, so the command itself reports what is wrong, and adds
// kMsgErrorNumber ("错误号: " and the number), a line break, a blank and the
// system's description to `probe_errors` when given.
[[nodiscard]] bool FileExists(const std::filesystem::path& path, std::vector<Message>* probe_errors = nullptr);

// The text between a leading and a trailing double quote; empty when that
// still holds a double quote; anything else unchanged.
[[nodiscard]] std::u16string Unquote(std::u16string_view text);
[[nodiscard]] std::string Unquote(std::string_view text);

// A file name as the user typed, pasted or passed it, the way the input
// checks and the commands that open it both see it: surrounding double
// quotes removed (Unquote). Front ends turn every name they are given into
// a path through this, so a check never passes a name the open then misses.
[[nodiscard]] std::filesystem::path UserFileName(std::u16string_view text);
[[nodiscard]] std::filesystem::path UserFileName(std::string_view text);

}  // namespace tralkin
