// libFuzzer target: the escape map text as a settings file may hold it, and
// the escaped line format over arbitrary lines. The input is a map text, a
// zero byte, then the lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/escape.h"
#include "text/linefile.h"

using namespace tralkin;
using tralkin::fuzz::BaseState;
using tralkin::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = bytes.find('\0');
    const std::string_view map_bytes = bytes.substr(0, zero);
    const std::string_view text_bytes = zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);
    const CodePage& code_page = BaseState().code_page;

    EscapeMap map;
    LoadEscapeMap(map, code_page.Decode(map_bytes));
    LineReader reader;
    reader.OpenBytes(std::string(text_bytes), code_page);
    for (std::u16string line; ReadEscapedLine(map, &reader, line);) {
        std::u16string escaped = line;
        WriteEscapedLine(map, nullptr, escaped);
        (void)map.Unescape(escaped);
        // The delivered map is one to one: escaping then unescaping gives
        // the line back.
        const EscapeMap& delivered = BaseState().escape_map;
        Check(delivered.Unescape(delivered.Escape(line)) == line);
        Check(CodesToString(StringToCodes(line)) == line);
    }
    return 0;
}
