/*
 * Converts the comparison file line by line between escaped and plain form. Each direction is one
 * RewriteComparison pass using the escape map held in the command state: ConvertToEscaped reads
 * raw lines and writes them escaped, and ConvertToPlain reads escaped lines and writes them raw.
 * ConvertFormat picks the direction from a list index.
 */
#include "memory/format_conversion.h"

#include "memory/memory_files.h"
#include "text/escape.h"
#include "text/linefile.h"

namespace tralkin {

CommandResult ConvertToEscaped(const CommandState& state) {
    const EscapeMap& map = state.escape_map;
    return memory_detail::RewriteComparison(
        state,
        [&map](LineReader& in, LineWriter& out) {
            std::u16string line;
            while (in.Next(line)) WriteEscapedLine(map, &out, line);
        },
        kMsgConvertedToEscaped);
}

CommandResult ConvertToPlain(const CommandState& state) {
    const EscapeMap& map = state.escape_map;
    return memory_detail::RewriteComparison(
        state,
        [&map](LineReader& in, LineWriter& out) {
            std::u16string line;
            while (ReadEscapedLine(map, &in, line)) out.WriteLine(line);
        },
        kMsgConvertedToPlain);
}

CommandResult ConvertFormat(const CommandState& state, std::int32_t format) {
    // Only 0 escapes; every other value, negative ones included, unescapes.
    return format == 0 ? ConvertToEscaped(state) : ConvertToPlain(state);
}

}  // namespace tralkin
