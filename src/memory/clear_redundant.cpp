/*
 * Rewrites the comparison file through memory_detail::RewriteComparison, writing back only the
 * entries a clear method keeps. RewriteKeeping holds the shared loop that pairs non-empty lines
 * into entries, and each method supplies only a keep predicate; ClearEmptyLines is the one method
 * that does not pair lines. ClearPredefined fills a HashTable from its list before any rewrite
 * begins. ClearRedundantItems maps a list index to one of the methods.
 */
#include "memory/clear_redundant.h"

#include <functional>

#include "core/message_args.h"
#include "text/numeric.h"
#include "memory/dictionary_upgrade.h"
#include "memory/hash_table.h"
#include "memory/memory_files.h"
#include "text/linefile.h"

namespace tralkin {

using memory_detail::NextNonEmpty;

namespace {

// Writes the entries for which keep(first line, second line) holds, each as an
// empty line, its first line and its second line. A first line left alone at
// the end of the file has no entry to keep and is dropped.
using KeepEntry = std::function<bool(const std::u16string& first, const std::u16string& second)>;

CommandResult RewriteKeeping(const CommandState& state, const KeepEntry& keep, int done_message) {
    return memory_detail::RewriteComparison(
        state,
        [&](LineReader& in, LineWriter& out) {
            std::u16string first;
            std::u16string second;
            while (NextNonEmpty(in, first) && NextNonEmpty(in, second)) {
                if (!keep(first, second)) continue;
                // The empty line written before each kept entry is the only separator in the
                // output, so any run of blank lines in the input, e.g. three between two entries,
                // comes out as exactly one.
                out.WriteLine(u"");
                out.WriteLine(first);
                out.WriteLine(second);
            }
        },
        done_message);
}

}  // namespace

CommandResult ClearPredefined(const CommandState& state) {
    HashTable predefined;
    {
        LineReader list;
        if (Status opened = list.Open(state.settings.PDef, state.code_page); !opened.ok())
            return CommandResult::Failed(opened.message);
        // Every line the list yields becomes a key with the content "1"; a repeated line only sets
        // "1" again.
        std::u16string line;
        while (list.Next(line)) predefined.新增(line, u"1");
    }
    const bool dictionary = IsDictionaryFile(state.ComparisonFileName);
    return RewriteKeeping(
        state,
        [&](const std::u16string& first, const std::u16string&) {
            // 内容 gives the empty text for an absent key, so only keys marked "1" are dropped; for
            // the comparison line "1234:Open" the key looked up is "Open", and in a dictionary
            // file it is the whole line.
            return predefined.内容(PairKey(first, dictionary)) != u"1";
        },
        kMsgClearedPredefined);
}

// No pairing here: a lone first line at the end is kept, and only blank lines disappear.
CommandResult ClearEmptyLines(const CommandState& state) {
    return memory_detail::RewriteComparison(
        state,
        [](LineReader& in, LineWriter& out) {
            std::u16string line;
            while (NextNonEmpty(in, line)) out.WriteLine(line);
        },
        kMsgClearedEmptyLines);
}

CommandResult ClearIdentical(const CommandState& state) {
    const bool dictionary = IsDictionaryFile(state.ComparisonFileName);
    return RewriteKeeping(
        state,
        [&](const std::u16string& first, const std::u16string& second) {
            // The comparison is exact, so "100:OK" with "OK" is dropped while "100:OK" with "Ok"
            // stays.
            return second != PairKey(first, dictionary);
        },
        kMsgClearedIdentical);
}

CommandResult ClearUnaligned(const CommandState& state, std::int32_t divisor) {
    if (divisor <= 0)  // only 4 and 2 are offered; anything else would divide by zero
        return CommandResult::Failed(Message::Number(kMsgDivisorNotPositive, {Decimal(divisor)}));
    return RewriteKeeping(
        state,
        [divisor](const std::u16string& first, const std::u16string&) {
            // The position is the text before the first colon, or the whole line when there is
            // none; e.g. "1026:Text" gives 1026 % 4 = 2, so divisor 4 drops the entry and divisor
            // 2 keeps it.
            const std::size_t colon = first.find(u':');
            const std::int64_t position =
                NumericInt64(colon == std::u16string::npos ? std::u16string_view(first)
                                                            : std::u16string_view(first).substr(0, colon));
            return position % divisor == 0;
        },
        kMsgClearedUnaligned);
}

CommandResult ClearRedundantItems(const CommandState& state, std::int32_t method) {
    switch (method) {
        case 0: return ClearPredefined(state);
        case 1: return ClearEmptyLines(state);
        case 2: return ClearIdentical(state);
        case 3: return ClearUnaligned(state, 4);
        case 4: return ClearUnaligned(state, 2);
        // An index outside 0..4 returns a done result with no rewrite and no message.
        default: return CommandResult::Done({});
    }
}

}  // namespace tralkin
