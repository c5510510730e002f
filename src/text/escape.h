// The escaped line format: codes 0-255 named by the "ModeMatching" map are
// written as a backslash and a substitute character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tralkin {

class LineReader;
class LineWriter;

class EscapeMap {
public:
    static constexpr std::uint8_t kNoEntry = 255;  // entries are bytes, so 255 marks "none"

    EscapeMap();  // escapes nothing
    [[nodiscard]] std::u16string Escape(std::u16string_view text) const;
    [[nodiscard]] std::u16string Unescape(std::u16string_view text) const;

    std::array<std::uint8_t, 256> escape_{};    // code -> substitute
    std::array<std::uint8_t, 256> unescape_{};  // substitute -> code
};

// Rebuilds both tables from a map text such as "9:116,10:110,13:114,92:92".
void LoadEscapeMap(EscapeMap& map, std::u16string_view map_text);

// file != nullptr: writes the escaped form of text as one line, text unchanged.
// file == nullptr: replaces text by its escaped form.
void WriteEscapedLine(const EscapeMap& map, LineWriter* file, std::u16string& text);
// file != nullptr: reads the next line into text first (false at the end of
// the file, text then empty). Then unescapes text in place.
bool ReadEscapedLine(const EscapeMap& map, LineReader* file, std::u16string& text);

// Code-unit arrays (index 1 to length in the classic layout; here a vector
// whose element i-1 is code unit i, signed 16-bit).
std::basic_string<std::int16_t> StringToCodes(std::u16string_view text);
std::u16string CodesToString(std::basic_string_view<std::int16_t> codes);

}  // namespace tralkin
