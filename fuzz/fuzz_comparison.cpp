// libFuzzer target: the comparison-file reader on arbitrary bytes, in a
// double-byte code page and in UTF-8, and the writer's output read back.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "extract/comparison_file.h"
#include "fuzz_support.h"

using namespace tralkin;
using tralkin::fuzz::BaseState;
using tralkin::fuzz::Check;

namespace {

// Texts the code page keeps as they are, so a written entry must read back equal.
bool RoundTrips(const CodePage& code_page, std::u16string_view text) {
    return code_page.Decode(code_page.Encode(text)) == text;
}

void ReadAndWriteBack(std::string_view bytes, const CodePage& code_page) {
    const SharedState& state = BaseState();
    std::vector<ComparisonEntry> entries;
    ReadComparisonEntries(bytes, state.escape_map, code_page, entries);

    ComparisonLines lines(bytes, code_page, state.escape_map);
    std::size_t count = 0;
    for (ComparisonEntry entry; lines.NextEntry(entry);) ++count;
    Check(count == entries.size());
    Check(lines.PositionLines() >= static_cast<std::int64_t>(count));
    Check(lines.PositionLines() <= static_cast<std::int64_t>(count) + 1);

    ComparisonWriter out(state.escape_map, code_page);
    std::vector<ComparisonEntry> written;
    for (const ComparisonEntry& e : entries) {
        if (!RoundTrips(code_page, e.source) || !RoundTrips(code_page, e.translation)) continue;
        // Only plain offsets are written back as such ("abc:x" reads as 0 but is no offset).
        if (!e.position_valid) continue;
        if (out.AddEntry(e.position, e.source, e.translation)) written.push_back(e);
    }
    std::vector<ComparisonEntry> again;
    ReadComparisonEntries(out.Bytes(), state.escape_map, code_page, again);
    Check(again == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadAndWriteBack(bytes, BaseState().code_page);
    static const CodePage utf8 = *CodePage::Open("UTF-8");
    ReadAndWriteBack(bytes, utf8);
    return 0;
}
