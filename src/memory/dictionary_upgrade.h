// 字典升级模块 (dictionary upgrade): translate new version, the dictionary
// file rules, and the comparison-file backup the memory tools share.
//
// Dictionary file (".dic"): the lines of a comparison file without positions;
// non-empty lines pair up as source text, translation; empty lines only
// separate. Lines are handled in their escaped form throughout.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "core/command.h"
#include "core/message_numbers.h"
#include "core/status.h"
#include "memory/hash_table.h"

namespace tralkin {

// File kind rule: a dictionary file when the name ends in exactly ".dic"
// (case-sensitive: ".DIC" is a comparison file).
[[nodiscard]] bool IsDictionaryFile(const std::filesystem::path& file);

// Pair key of a first line: the whole line in a dictionary file, the text
// after the first ":" in a comparison file (empty when there is none).
[[nodiscard]] std::u16string PairKey(std::u16string_view first_line, bool dictionary_file);

// BackupComparisonFile (replace/backup.h) is the classic backup step; the
// memory commands make the same backup through RewriteWithBackup instead,
// which moves the file only once its new content is safely written.

// Clears `table` and fills it from DictionaryFileName (a later pair with the
// same key wins; a first line left alone at the end is dropped).
[[nodiscard]] Status LoadTranslations(const CommandState& state, HashTable& table);

// Rewrites ComparisonFileName with the translations of `table` (the file's own
// translation lines give way to the memory's; entries the memory does not
// know keep their own translation line, or get their source text without one),
// keeps name + ".bak" unless DelTxtBakAfterUpgrade, then clears `table`.
// entries_translated counts the entries the table knew.
[[nodiscard]] CommandResult ApplyTranslations(const CommandState& state, HashTable& table);

// LoadTranslations into a translation table of its own, then ApplyTranslations.
[[nodiscard]] CommandResult TranslateNewVersion(const CommandState& state);
// The same with the caller's table: emptied first, and empty afterwards
// whatever happened.
[[nodiscard]] CommandResult TranslateNewVersion(const CommandState& state, HashTable& table);

}  // namespace tralkin
