/*
 * Sorts files into dictionary and comparison kinds by name, derives pair keys, and carries out the
 * translation upgrade. LoadTranslations fills a HashTable from DictionaryFileName;
 * ApplyTranslations then rewrites ComparisonFileName through RewriteComparison, replacing each
 * entry's translation with the table's. The table is the state shared by the two steps, so it must
 * be loaded first. TranslateNewVersion runs them in that order and leaves the table empty.
 */
#include "memory/dictionary_upgrade.h"

#include <optional>
#include <system_error>

#include "core/file_rewrite.h"
#include "memory/memory_files.h"
#include "text/linefile.h"

namespace tralkin {

using memory_detail::NextNonEmpty;

bool IsDictionaryFile(const std::filesystem::path& file) {
    // Only the file name is tested, so "a.dic" matches while "a.dic.bak" does not.
    return file.filename().u16string().ends_with(u".dic");
}

std::u16string PairKey(std::u16string_view first_line, bool dictionary_file) {
    if (dictionary_file) return std::u16string(first_line);
    const std::size_t colon = first_line.find(u':');
    // Only the first colon splits: "12:a:b" gives "a:b", and "abc" gives the empty key.
    return colon == std::u16string_view::npos ? std::u16string() : std::u16string(first_line.substr(colon + 1));
}

Status LoadTranslations(const CommandState& state, HashTable& table) {
    // The kind is judged here from DictionaryFileName but from ComparisonFileName in
    // ApplyTranslations, so the two files may differ in kind and still share keys.
    const bool dictionary = IsDictionaryFile(state.DictionaryFileName);
    LineReader in;
    if (Status opened = in.Open(state.DictionaryFileName, state.code_page); !opened.ok()) return opened;
    // Cleared only after the open succeeded; on a failed open the table is left as it was, and
    // TranslateNewVersion empties it itself.
    table.清除();
    std::u16string first;
    std::u16string second;
    while (NextNonEmpty(in, first)) {
        if (!NextNonEmpty(in, second)) break;  // a source text without its translation
        table.新增(PairKey(first, dictionary), std::move(second));
    }
    return Status::Ok();
}

CommandResult ApplyTranslations(const CommandState& state, HashTable& table) {
    const bool dictionary = IsDictionaryFile(state.ComparisonFileName);
    std::int64_t translated = 0;
    CommandResult result = memory_detail::RewriteComparison(
        state,
        [&](LineReader& in, LineWriter& out) {
            std::u16string first;
            std::u16string old_translation;
            while (NextNonEmpty(in, first)) {
                std::u16string key = PairKey(first, dictionary);
                std::u16string position_line;
                if (!dictionary) {
                    const std::size_t colon = first.find(u':');
                    // A comparison line keeps its position and gets its key back, so "12:abc"
                    // stays "12:abc", while a line without a colon such as "abc" becomes "abc:"
                    // with an empty key.
                    position_line = (colon == std::u16string::npos ? first : first.substr(0, colon)) + u":";
                }
                position_line += key;
                out.WriteLine(u"");
                out.WriteLine(position_line);
                // An empty content counts as unknown, since 内容 gives the empty text both for an
                // absent key and for a stored empty translation.
                std::u16string translation = table.内容(key);
                const bool has_second = NextNonEmpty(in, old_translation);
                // An entry the memory does not know keeps the translation it
                // has: work done in the new file since its scan is not lost.
                if (!translation.empty()) ++translated;
                else translation = has_second ? old_translation : key;
                // When the table, the old line and the key are all empty, no translation line is
                // written and the entry is left with its first line only.
                if (!translation.empty()) out.WriteLine(translation);
                if (!has_second) break;
            }
        },
        kMsgUpgradeDone);
    // The table is emptied whether the rewrite succeeded or failed, before the result is checked.
    table.清除();
    if (!result.ok) return result;
    // The backup is removed only after a successful rewrite, and a failed removal is ignored.
    if (state.settings.DelTxtBakAfterUpgrade) {
        std::error_code ignored;
        std::filesystem::remove(result.backup_file, ignored);
    }
    result.entries_translated = translated;
    return result;
}

CommandResult TranslateNewVersion(const CommandState& state) {
    HashTable table;
    return TranslateNewVersion(state, table);
}

CommandResult TranslateNewVersion(const CommandState& state, HashTable& table) {
    table.清除();  // whatever an earlier user left behind is not this command's memory
    if (Status loaded = LoadTranslations(state, table); !loaded.ok()) {
        // Emptied again so the caller's table is empty on every failure path, including the one
        // where the open failed before LoadTranslations cleared anything.
        table.清除();
        return CommandResult::Failed(loaded.message);
    }
    return ApplyTranslations(state, table);
}

}  // namespace tralkin
