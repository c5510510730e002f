/*
 * Turns text into the escaped line form and back using two 256-entry byte tables that
 * LoadEscapeMap fills from a "code:substitute" list. escape_ maps a code to its substitute,
 * unescape_ maps it back, and kNoEntry marks an empty slot. Escape writes a backslash and the
 * substitute; Unescape undoes each such pair. The line helpers apply these to a LineWriter or
 * LineReader, or to the text in place. StringToCodes and CodesToString convert between text and
 * signed 16-bit code units, keeping every bit.
 */
#include "text/escape.h"

#include <string>

#include "text/linefile.h"
#include "text/numeric.h"
#include "text/strutil.h"

namespace tralkin {
namespace {

constexpr char16_t kBackslash = u'\\';

}  // namespace

EscapeMap::EscapeMap() {
    // Both tables start empty, so a fresh map leaves all text unchanged in both directions.
    escape_.fill(kNoEntry);
    unescape_.fill(kNoEntry);
}

std::u16string EscapeMap::Escape(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Codes from 256 up (32768 and up being negative in the classic
        // signed view) are never escaped.
        if (c > 255 || escape_[c] == kNoEntry) {
            out.push_back(c);
        } else {
            // With the map "9:116", a tab (9) is written as a backslash followed by the character
            // with code 116.
            out.push_back(kBackslash);
            out.push_back(static_cast<char16_t>(escape_[c]));
        }
    }
    return out;
}

std::u16string EscapeMap::Unescape(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A backslash opens a pair only if its follower is in unescape_. With "92:92", a doubled
        // backslash reads back as one backslash.
        if (c != kBackslash) {
            out.push_back(c);
            continue;
        }
        if (i + 1 == text.size()) {
            out.push_back(c);  // a lone trailing backslash stays as written
            break;
        }
        // The pre-increment consumes the second character, so it is never looked at as the start
        // of a new pair.
        const char16_t d = text[++i];
        if (d > 255 || unescape_[d] == kNoEntry) {
            out.push_back(c);
            out.push_back(d);
        } else {
            out.push_back(static_cast<char16_t>(unescape_[d]));
        }
    }
    return out;
}

void LoadEscapeMap(EscapeMap& map, std::u16string_view map_text) {
    // Both tables are cleared first, so entries from an earlier map do not survive.
    map.escape_.fill(EscapeMap::kNoEntry);
    map.unescape_.fill(EscapeMap::kNoEntry);
    for (const std::u16string& field : Split(u",", map_text, 0)) {
        const std::vector<std::u16string> parts = Split(u":", field, 2);
        // Leading spaces and tabs are skipped, a field without digits reads as 0, and fractions
        // round half to even: " 9" gives 9, "9.5" gives 10, "8.5" gives 8.
        const std::int64_t left = NumericInt64(parts[0], NumericBlanks::kLeadingOnly);
        const std::int64_t right = NumericInt64(parts[1], NumericBlanks::kLeadingOnly);
        // A field out of range ends the map: earlier fields stay in force.
        if (!(left >= 0 && left <= 255 && right >= 0 && right <= 255)) break;
        const auto code = static_cast<std::uint8_t>(left);
        const auto substitute = static_cast<std::uint8_t>(right);
        // When a code appears twice, the later field wins in escape_. When a substitute appears
        // twice, unescape_ keeps the later code.
        map.escape_[code] = substitute;
        map.unescape_[substitute] = code;
    }
}

void WriteEscapedLine(const EscapeMap& map, LineWriter* file, std::u16string& text) {
    if (file) {
        file->WriteLine(map.Escape(text));
    } else {
        text = map.Escape(text);
    }
}

bool ReadEscapedLine(const EscapeMap& map, LineReader* file, std::u16string& text) {
    if (file) {
        if (!file->Next(text)) {
            text.clear();
            return false;
        }
    }
    // Empty text is skipped because there is nothing to unescape.
    if (!text.empty()) text = map.Unescape(text);
    return true;
}

std::basic_string<std::int16_t> StringToCodes(std::u16string_view text) {
    std::basic_string<std::int16_t> codes;
    codes.reserve(text.size());
    // Units from 0x8000 up become negative. CodesToString reverses this through uint16_t, so the
    // round trip is exact.
    for (char16_t c : text) codes.push_back(static_cast<std::int16_t>(c));
    return codes;
}

std::u16string CodesToString(std::basic_string_view<std::int16_t> codes) {
    std::u16string text;
    text.reserve(codes.size());
    for (std::int16_t c : codes) text.push_back(static_cast<char16_t>(static_cast<std::uint16_t>(c)));
    return text;
}

}  // namespace tralkin
