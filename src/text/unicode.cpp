#include "text/unicode.h"

#include <cstring>

#include <cstdint>

namespace tralkin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Decodes one well-formed UTF-8 sequence at `pos`; returns its length, or 0
// when the bytes there are not a well-formed sequence (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8At(std::string_view bytes, std::size_t pos, char32_t& c) {
    const auto b0 = static_cast<std::uint8_t>(bytes[pos]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, min = 0x80, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, min = 0x800, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, min = 0x10000, c = b0 & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - pos < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

// Length of the maximal prefix of a sequence that could still become valid:
// an invalid sequence is replaced by one U+FFFD per maximal subpart, as ICU
// and the Unicode standard recommend.
std::size_t InvalidSpan(std::string_view bytes, std::size_t pos) {
    const auto b0 = static_cast<std::uint8_t>(bytes[pos]);
    std::size_t len = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
    else if (b0 == 0xE0) len = 3, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) len = 3;
    else if (b0 == 0xED) len = 3, hi = 0x9F;
    else if (b0 >= 0xEE && b0 <= 0xEF) len = 3;
    else if (b0 == 0xF0) len = 4, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) len = 4;
    else if (b0 == 0xF4) len = 4, hi = 0x8F;
    else return 1;
    std::size_t i = 1;
    for (; i < len && pos + i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[pos + i]);
        if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) break;
    }
    return i;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c;
        std::size_t len = DecodeUtf8At(bytes, pos, c);
        if (len == 0) {
            out.push_back(static_cast<char16_t>(kReplacement));
            pos += InvalidSpan(bytes, pos);
            continue;
        }
        AppendUtf16(out, c);
        pos += len;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c;
        std::size_t len = DecodeUtf8At(bytes, pos, c);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

bool HasUtf8Bom(std::string_view bytes) { return bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom; }

TextForm DetectTextForm(std::string_view bytes) {
    if (HasUtf8Bom(bytes)) return TextForm::kUtf8Bom;
    // The ASCII start is skipped eight bytes at a time (a comparison file of
    // a large program is megabytes of mostly ASCII lines); pure ASCII reads
    // the same either way, so the code page keeps its say.
    std::size_t first = 0;
    for (; first + 8 <= bytes.size(); first += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + first, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (first < bytes.size() && static_cast<unsigned char>(bytes[first]) < 0x80) ++first;
    if (first == bytes.size()) return TextForm::kCodePage;
    return IsValidUtf8(bytes.substr(first)) ? TextForm::kUtf8 : TextForm::kCodePage;
}

}  // namespace tralkin
