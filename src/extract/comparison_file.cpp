#include "extract/comparison_file.h"

#include <charconv>

#include "config/numeric.h"
#include "core/file_rewrite.h"
#include "text/linefile.h"
#include "text/strutil.h"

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
        bytes_ += code_page_.Encode(escaped);
    }
    bytes_ += "\r\n";
}

void ComparisonWriter::AppendPrefix(std::int64_t position) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, position);
    scratch_.assign(digits, end);
    scratch_ += u':';
}

bool ComparisonWriter::Add(std::int64_t position, std::u16string_view text) {
    return AddEntry(position, text, text);
}

bool ComparisonWriter::AddLatin1(std::int64_t position, std::string_view bytes) {
    if (bytes.empty()) {
        ++refused_;
        return false;
    }
    bool ascii = ascii_fast_;
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 128) {
            ascii = false;
            break;
        }
    if (!ascii) {
        std::u16string text(bytes.size(), u'\0');
        for (std::size_t k = 0; k < bytes.size(); ++k) text[k] = static_cast<unsigned char>(bytes[k]);
        return AddEntry(position, text, text);
    }
    bytes_ += "\r\n";
    AppendPrefix(position);
    for (char16_t c : scratch_) bytes_ += ascii_form_[c];
    const std::size_t text_start = bytes_.size();
    // Stretches that stand for themselves go in whole.
    for (std::size_t k = 0; k < bytes.size();) {
        std::size_t plain = k;
        while (plain < bytes.size() && identity_[static_cast<unsigned char>(bytes[plain])]) ++plain;
        bytes_.append(bytes.data() + k, plain - k);
        if (plain == bytes.size()) break;
        bytes_ += ascii_form_[static_cast<unsigned char>(bytes[plain])];
        k = plain + 1;
    }
    const std::size_t text_end = bytes_.size();
    bytes_ += "\r\n";
    bytes_.append(bytes_, text_start, text_end - text_start);
    bytes_ += "\r\n";
    ++entries_;
    return true;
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

Status ComparisonWriter::Commit(const std::filesystem::path& file) const { return WriteFileAtomic(file, bytes_); }

void ReadComparisonEntries(LineReader& reader, const EscapeMap& map, std::vector<ComparisonEntry>& entries) {
    std::u16string line;
    bool expect_position = true;
    ComparisonEntry entry;
    while (ReadEscapedLine(map, &reader, line)) {
        if (line.empty()) continue;  // separators, stray blank lines: no part of the pairing
        if (expect_position) {
            auto parts = Split(u":", line, 2);
            entry.position = NumericInt32(parts[0]);
            entry.source = std::move(parts[1]);
            expect_position = false;
        } else {
            entry.translation = std::move(line);
            entries.push_back(std::move(entry));
            entry = {};
            expect_position = true;
        }
    }
}

Status ReadComparisonFile(const std::filesystem::path& file, const EscapeMap& map, const CodePage& code_page,
                          std::vector<ComparisonEntry>& entries) {
    LineReader reader;
    Status status = reader.Open(file, code_page);
    if (!status.ok()) return status;
    ReadComparisonEntries(reader, map, entries);
    return Status::Ok();
}

}  // namespace tralkin
