#include "extract/comparison_file.h"

#include <algorithm>
#include <sys/mman.h>

#include <charconv>
#include <optional>
#include <cstdint>
#include <cstring>
#include <exception>
#include <type_traits>

#include "text/numeric.h"
#include "core/file_rewrite.h"
#include "core/input_file.h"
#include "text/unicode.h"

namespace tralkin {

ComparisonWriter::ComparisonWriter(const EscapeMap& map, const CodePage& code_page)
    : map_(map), code_page_(code_page) {
    // Most strings are plain ASCII; their lines are built from a table of
    // the per-character escaped and encoded forms instead of a conversion per line.
    ascii_fast_ = true;
    for (char16_t c = 0; c < 128; ++c) {
        std::u16string one(1, c);
        WriteEscapedLine(map_, nullptr, one);
        ascii_form_[c] = code_page_.Encode(one);
        if (ascii_form_[c].empty()) ascii_fast_ = false;
        identity_[c] = ascii_form_[c].size() == 1 && ascii_form_[c][0] == static_cast<char>(c);
    }
    // The per-character table is only sound when escaping works character by character.
    std::u16string probe = u"a\\b\t:9";
    std::string joined;
    for (char16_t c : probe) joined += ascii_form_[c];
    WriteEscapedLine(map_, nullptr, probe);
    if (code_page_.Encode(probe) != joined) ascii_fast_ = false;
    // The compact tables of the plain-entry road.
    char_flags_.fill(kNotAscii);
    for (std::size_t c = 0; c < 128; ++c) {
        if (ascii_form_[c].size() > form_[c].size()) ascii_fast_ = false;
        form_size_[c] = static_cast<std::uint8_t>(std::min(ascii_form_[c].size(), form_[c].size()));
        std::memcpy(form_[c].data(), ascii_form_[c].data(), form_size_[c]);
        char_flags_[c] = identity_[c] ? 0 : kEscaped;
    }
    prefix_plain_ = identity_['-'] && identity_[':'];
    for (char d = '0'; d <= '9'; ++d) prefix_plain_ = prefix_plain_ && identity_[static_cast<unsigned char>(d)];
}

void ComparisonWriter::AppendLine(std::u16string_view line) {
    bool ascii = ascii_fast_;
    if (ascii)
        for (char16_t c : line)
            if (c >= 128) {
                ascii = false;
                break;
            }
    if (ascii) {
        for (char16_t c : line) bytes_ += ascii_form_[c];
    } else {
        std::u16string escaped(line);
        WriteEscapedLine(map_, nullptr, escaped);
        if (!utf8_ && allow_utf8_) {
            if (std::optional<std::string> exact = code_page_.EncodeExact(escaped)) {
                bytes_ += *exact;
            } else {
                SwitchToUtf8();
                bytes_ += ToUtf8(escaped);
            }
        } else {
            bytes_ += utf8_ ? ToUtf8(escaped) : code_page_.Encode(escaped);
        }
    }
    bytes_ += "\r\n";
}

void ComparisonWriter::SwitchToUtf8() {
    // Everything so far went through the code page exactly, so decoding it
    // gives the texts back.
    bytes_ = code_page_.ToUtf8WithMark(bytes_);
    utf8_ = true;
    // The per-character forms of the fast roads stay right only where the
    // code page writes ASCII as UTF-8 does.
    for (char16_t c = 0; c < 128; ++c) {
        std::u16string one(1, c);
        WriteEscapedLine(map_, nullptr, one);
        if (ascii_form_[c] != ToUtf8(one)) ascii_fast_ = false;
    }
}

void ComparisonWriter::AppendPrefix(std::int64_t position) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, position);
    scratch_.assign(digits, end);
    scratch_ += u':';
}

template <typename Char>
bool ComparisonWriter::AppendPlainEntry(std::int64_t position, const Char* text, std::size_t size) {
    // Lines of characters below 128 are the concatenation of each
    // character's escaped, encoded form; most characters stand for themselves.
    auto flags_of = [this](std::make_unsigned_t<Char> c) -> std::uint8_t {
        if constexpr (sizeof(Char) == 1) {
            return char_flags_[c];
        } else {
            return c < 256 ? char_flags_[c] : kNotAscii;
        }
    };
    // Most texts are plain throughout: a loop that stops at the first other character.
    std::size_t plain = 0;
    while (plain < size && flags_of(static_cast<std::make_unsigned_t<Char>>(text[plain])) == 0) ++plain;
    std::uint8_t flags = 0;
    for (std::size_t k = plain; k < size; ++k) flags |= flags_of(static_cast<std::make_unsigned_t<Char>>(text[k]));
    if (flags & kNotAscii) return false;
    std::size_t text_size = size;
    if (flags & kEscaped) {
        text_size = 0;
        for (std::size_t k = 0; k < size; ++k) text_size += form_size_[static_cast<std::size_t>(text[k])];
    }
    char digits[24];
    const auto [digits_end, ec] = std::to_chars(digits, digits + sizeof digits, position);
    const std::size_t digit_count = static_cast<std::size_t>(digits_end - digits);
    std::size_t prefix_size = digit_count + 1;
    if (!prefix_plain_) {
        prefix_size = form_size_[':'];
        for (const char* d = digits; d != digits_end; ++d) prefix_size += form_size_[static_cast<unsigned char>(*d)];
    }

    const std::size_t old_size = bytes_.size();
    bytes_.resize(old_size + 2 + prefix_size + text_size + 2 + text_size + 2);
    char* o = bytes_.data() + old_size;
    auto put = [&o, this](std::size_t c) {
        std::memcpy(o, form_[c].data(), form_size_[c]);
        o += form_size_[c];
    };
    *o++ = '\r';
    *o++ = '\n';
    if (prefix_plain_) {
        std::memcpy(o, digits, digit_count);
        o += digit_count;
        *o++ = ':';
    } else {
        for (const char* d = digits; d != digits_end; ++d) put(static_cast<unsigned char>(*d));
        put(':');
    }
    char* const text_start = o;
    if (!(flags & kEscaped)) {
        if constexpr (sizeof(Char) == 1) {
            std::memcpy(o, text, size);
        } else {
            for (std::size_t k = 0; k < size; ++k) o[k] = static_cast<char>(text[k]);
        }
        o += size;
    } else {
        for (std::size_t k = 0; k < size; ++k) put(static_cast<std::size_t>(text[k]));
    }
    *o++ = '\r';
    *o++ = '\n';
    std::memcpy(o, text_start, text_size);
    o += text_size;
    *o++ = '\r';
    *o++ = '\n';
    ++entries_;
    return true;
}

bool ComparisonWriter::Add(std::int64_t position, std::u16string_view text) {
    if (ascii_fast_ && !text.empty() && AppendPlainEntry(position, text.data(), text.size())) return true;
    return AddEntry(position, text, text);
}

bool ComparisonWriter::AddLatin1(std::int64_t position, std::string_view bytes) {
    if (bytes.empty()) {
        ++refused_;
        return false;
    }
    if (ascii_fast_ && AppendPlainEntry(position, bytes.data(), bytes.size())) return true;
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) text[k] = static_cast<unsigned char>(bytes[k]);
    return AddEntry(position, text, text);
}

bool ComparisonWriter::AddEntry(std::int64_t position, std::u16string_view source,
                                std::u16string_view translation) {
    if (source.empty() || translation.empty()) {
        ++refused_;
        return false;
    }
    bytes_ += "\r\n";  // the separator line is written plain
    AppendPrefix(position);
    scratch_ += source;
    AppendLine(scratch_);
    AppendLine(translation);
    ++entries_;
    return true;
}

void ComparisonWriter::Reserve(std::size_t bytes) {
    // Only a hint: untouched capacity costs address space, not memory.
    try {
        bytes_.reserve(bytes);
    } catch (const std::exception&) {
        return;
    }
#ifdef MADV_HUGEPAGE
    // Large pages for a large output: far fewer page faults while it fills.
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    const auto first = (reinterpret_cast<std::uintptr_t>(bytes_.data()) + kHuge - 1) & ~(kHuge - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(bytes_.data()) + bytes_.capacity()) & ~(kHuge - 1);
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

const std::string& ComparisonWriter::Bytes() {
    if (!utf8_ && !code_page_.AsUnambiguousUtf8(bytes_).empty()) SwitchToUtf8();
    return bytes_;
}

Status ComparisonWriter::Commit(const std::filesystem::path& file) { return WriteFileAtomic(file, Bytes()); }

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Non-zero when one of the eight bytes of `word` is `b` (the classic
// has-zero-byte test on word ^ b...b; exact about whether there is one).
constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char b) {
    const std::uint64_t x = word ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighBits;
}

// A position as the numeric reading takes it; plain decimal digits, what
// the scanners write, are read directly.
std::int32_t PositionOf(std::u16string_view text) {
    if (text.empty() || text.size() > 9) return NumericInt32(text);
    std::int32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return NumericInt32(text);
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A plain offset: blanks, then decimal digits only, within the signed
// 32-bit range of offsets.
bool IsPlainPosition(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i == text.size()) return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + (text[i] - u'0');
        if (value > INT32_MAX) return false;
    }
    return true;
}

}  // namespace

ComparisonLines::ComparisonLines(std::string_view bytes, const CodePage& code_page, const EscapeMap& escape_map)
    : bytes_(bytes), code_page_(code_page), escape_map_(escape_map) {
    const TextForm form = DetectTextForm(bytes_);
    utf8_ = form != TextForm::kCodePage;
    if (form == TextForm::kUtf8Bom) pos_ = kUtf8Bom.size();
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

bool ComparisonLines::NextEntry(ComparisonEntry& entry) {
    bool expect_position = true;
    while (Next(line_)) {
        if (line_.empty()) continue;  // separators, stray blank lines, emptied lines: no part of the pairing
        if (expect_position) {
            ++position_lines_;
            // Without a ":" the text is empty.
            const std::u16string_view text = line_;
            const std::size_t colon = text.find(u':');
            entry.position = PositionOf(text.substr(0, colon));
            entry.position_valid = IsPlainPosition(text.substr(0, colon));
            if (colon == std::u16string_view::npos) {
                entry.source.clear();
            } else {
                entry.source.assign(text.substr(colon + 1));
            }
            expect_position = false;
            continue;
        }
        entry.translation.swap(line_);
        return true;
    }
    return false;
}

void ReadComparisonEntries(std::string_view bytes, const EscapeMap& map, const CodePage& code_page,
                           std::vector<ComparisonEntry>& entries) {
    ComparisonLines lines(bytes, code_page, map);
    for (ComparisonEntry entry; lines.NextEntry(entry);) entries.push_back(entry);
}

Status ReadComparisonFile(const std::filesystem::path& file, const EscapeMap& map, const CodePage& code_page,
                          std::vector<ComparisonEntry>& entries) {
    std::string bytes;
    Status status = ReadWholeFile(file, bytes);
    if (!status.ok()) return status;
    ReadComparisonEntries(bytes, map, code_page, entries);
    return Status::Ok();
}

}  // namespace tralkin
