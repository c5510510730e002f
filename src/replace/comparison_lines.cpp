#include "replace/comparison_lines.h"

#include <cstdint>
#include <cstring>

#include "text/unicode.h"

namespace tralkin {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Non-zero when one of the eight bytes of `word` is `b` (the classic
// has-zero-byte test on word ^ b...b; exact about whether there is one).
constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char b) {
    const std::uint64_t x = word ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighBits;
}

}  // namespace

ComparisonLines::ComparisonLines(std::string_view bytes, const CodePage& code_page, const EscapeMap& escape_map)
    : bytes_(bytes), code_page_(code_page), escape_map_(escape_map) {
    utf8_ = bytes_.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (utf8_) pos_ = kUtf8Bom.size();
    // The code page takes its ASCII shortcut exactly when ASCII maps to
    // itself both ways; asking it the same question gives the same answer.
    std::string ascii(128, '\0');
    std::u16string wide(128, u'\0');
    for (int i = 0; i < 128; ++i) ascii[i] = static_cast<char>(i), wide[i] = static_cast<char16_t>(i);
    ascii_is_identity_ = utf8_ ? FromUtf8(ascii) == wide : code_page_.Decode(ascii) == wide && code_page_.Encode(wide) == ascii;
}

bool ComparisonLines::Next(std::u16string& line) {
    if (pos_ >= bytes_.size()) {
        line.clear();
        return false;
    }
    // One pass finds the line end and learns whether the line is plain ASCII
    // without a backslash, the case that needs neither converter nor unescaping.
    const auto* start = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    const std::size_t rest = bytes_.size() - pos_;
    std::size_t length = 0;
    unsigned char high = 0;
    bool backslash = false;
    // Eight bytes at a time up to the word that holds the line end.
    std::uint64_t word_bits = 0;
    while (length + 8 <= rest) {
        std::uint64_t word;
        std::memcpy(&word, start + length, 8);
        if (HasByte(word, '\r') | HasByte(word, '\n')) break;
        word_bits |= word;
        backslash |= HasByte(word, '\\') != 0;
        length += 8;
    }
    if (word_bits & kHighBits) high = 0x80;
    while (length < rest) {
        const unsigned char c = start[length];
        if (c == '\r' || c == '\n') break;
        high |= c;
        backslash |= c == '\\';
        ++length;
    }
    std::size_t advance = length;
    if (length < rest) advance += (start[length] == '\r' && length + 1 < rest && start[length + 1] == '\n') ? 2 : 1;
    pos_ += advance;

    if (ascii_is_identity_ && high < 0x80) {
        line.resize(length);
        for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char16_t>(start[i]);
        if (!backslash) return true;
    } else {
        const std::string_view text(reinterpret_cast<const char*>(start), length);
        line = utf8_ ? FromUtf8(text) : code_page_.Decode(text);
    }
    if (!line.empty()) line = escape_map_.Unescape(line);
    return true;
}

}  // namespace tralkin
