// 文本资源 (text resources): localizing plain text resource files in two steps.
// Search text extracts the translatable texts of a text file into a text
// dictionary (an empty line, a key line and a content line per entry); the
// user translates the content lines; Replace text writes the contents back
// into the text file, keeping the old text file as name + ".bak". Replace
// text also runs two conversions by fixed dictionaries and a hotkey conversion.
//
// On the two text-resource pages the program file box holds the text file
// (`ProgramFileName`) and the comparison file box the text dictionary
// (`ComparisonFileName`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/messages.h"
#include "config/settings.h"
#include "core/command.h"
#include "core/message_numbers.h"
#include "core/status.h"
#include "memory/hash_table.h"
#include "text/codepage.h"

namespace tralkin {

// Positions of the list 文本资源格式 (text resource format), `TextResourceFormat`.
inline constexpr std::int32_t kTextFormatGeneral = 0;
inline constexpr std::int32_t kTextFormatIni = 1;
inline constexpr std::int32_t kTextFormatColon = 2;
inline constexpr std::int32_t kTextFormatDictionary1 = 3;  // Simplified -> Traditional Chinese
inline constexpr std::int32_t kTextFormatDictionary2 = 4;  // Traditional -> Simplified Chinese
inline constexpr std::int32_t kTextFormatHotkeys = 5;

// What the dictionary box shows for the hotkey conversion; the file is never read.
inline constexpr std::u16string_view kHotkeyPlaceholderName = u"Data\\acc.dat";

// Classes answered by ClassifyIniLine and ClassifyColonLine.
inline constexpr int kLineEmpty = 0;
inline constexpr int kLineComment = 1;
inline constexpr int kLineSection = 2;     // INI: a section header line
inline constexpr int kLineKey = 3;         // INI: a line holding "="
inline constexpr int kLineOther = 4;
inline constexpr int kLineHoldsColon = 2;  // colon format: a line holding ":"
inline constexpr int kLineNoColon = 3;

// 0 empty, 1 comment (";" first), 2 section header ("[" first and "]" last;
// it becomes `current_ini_section`), 3 key line (holds "="), 4 other. Nothing
// is trimmed: a line starting with a blank is never a comment or a header.
[[nodiscard]] int ClassifyIniLine(std::u16string_view line, std::u16string& current_ini_section);
// 0 empty, 2 holds ":", 3 otherwise.
[[nodiscard]] int ClassifyColonLine(std::u16string_view line);

// Clears `table` and loads the text dictionary into it: empty lines are
// skipped, the rest pair up as key, content (a later equal key wins; a key
// left without content at the end is dropped). `longest_key_length` gets the
// length in code units of the longest key, `pairs` (optional) the pairs read.
// A dictionary that cannot be read leaves `table` empty.
[[nodiscard]] Status LoadTextDictionary(const std::filesystem::path& dictionary, const CodePage& code_page,
                                        HashTable& table, std::size_t& longest_key_length,
                                        std::size_t* pairs = nullptr);

// Left to right, the longest key of `table` (up to `longest_key_length`)
// present at each place is replaced by its content; a place without a key
// keeps its character. No backtracking.
[[nodiscard]] std::u16string SubstituteLongestMatch(std::u16string_view line, HashTable& table,
                                                    std::size_t longest_key_length);

// The menu hotkey in parentheses: "E&xit" -> "Exit(&X)", "Save &As...\tCtrl+S"
// -> "Save As(&A)...\tCtrl+S" (a written backslash-t). Every "&" is removed and
// "(&" + the upper-cased hotkey + ")" goes before the first "..." or "\t",
// else at the end. Unchanged: no "&", a first "&" at the end or before
// another "&", or a hotkey already in the parenthesised form.
[[nodiscard]] std::u16string MoveHotkey(std::u16string_view line);

// AppDir followed by the text of message 80077 (format 3) or 80078 (format 4).
[[nodiscard]] std::filesystem::path ConversionDictionaryPath(const std::filesystem::path& app_dir,
                                                             const MessageTable& messages, std::int32_t format);

// The searches: read the text file (`ProgramFileName`) and write the text
// dictionary (`ComparisonFileName`), replacing any earlier one.
[[nodiscard]] CommandResult ExtractGeneralText(const CommandState& state);
[[nodiscard]] CommandResult ExtractIniText(const CommandState& state);
[[nodiscard]] CommandResult ExtractColonText(const CommandState& state);

// The replacements: rewrite the text file, keeping the old one as name +
// ".bak" (the result's backup_file). `table` is the command's translation
// table; it is cleared at the start and at the end. A dictionary that cannot be read
// stops the command before anything on disk changes.
[[nodiscard]] CommandResult ApplyGeneralText(const CommandState& state, HashTable& table);
[[nodiscard]] CommandResult ApplyIniText(const CommandState& state, HashTable& table);
[[nodiscard]] CommandResult ApplyColonText(const CommandState& state, HashTable& table);
// `ComparisonFileName` is the conversion dictionary (ConversionDictionaryPath).
[[nodiscard]] CommandResult ApplyConversionDictionary(const CommandState& state, HashTable& table);
[[nodiscard]] CommandResult ConvertHotkeys(const CommandState& state);

// 查找文本 (search text) and 替换文本 (replace text): the command of
// `TextResourceFormat`; a format without a command does nothing and shows
// nothing. The input check runs before, in the front end's frame.
[[nodiscard]] CommandResult SearchText(const CommandState& state);
// With a translation table of its own, or the caller's (empty afterwards).
[[nodiscard]] CommandResult ReplaceText(const CommandState& state);
[[nodiscard]] CommandResult ReplaceText(const CommandState& state, HashTable& table);

}  // namespace tralkin
