/*
 * LineReader keeps a file's bytes in memory, detects once whether they carry a UTF-8 mark, are
 * UTF-8 or are in the code page, and picks a decoder to match. Next then cuts the bytes at CR LF,
 * LF or a lone CR and decodes one line at a time. LineWriter appends each encoded line with CR LF;
 * Bytes may recode a code-page result as UTF-8 with its mark. ReadAllLines combines Open and Next
 * into a vector.
 */
#include "text/linefile.h"

#include "core/input_file.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Both decoders share one signature so OpenBytes can store either one in decode_.
std::u16string DecodeWithCodePage(const CodePage& code_page, std::string_view bytes) {
    return code_page.Decode(bytes);
}

std::u16string DecodeUtf8(const CodePage&, std::string_view bytes) { return FromUtf8(bytes); }

}  // namespace

Status LineReader::Open(const std::filesystem::path& file, const CodePage& code_page) {
    std::string bytes;
    Status status = ReadWholeFile(file, bytes);
    if (!status.ok()) {
        // Resetting to no bytes gives a failed reader a clean state, so Next returns false at
        // once.
        OpenBytes({}, code_page);
        return status;
    }
    OpenBytes(std::move(bytes), code_page);
    return Status::Ok();
}

void LineReader::OpenBytes(std::string bytes, const CodePage& code_page) {
    bytes_ = std::move(bytes);
    pos_ = 0;
    line_number_ = 0;
    code_page_ = code_page;
    form_ = DetectTextForm(bytes_);
    // The mark is skipped so that the first line does not begin with it.
    if (form_ == TextForm::kUtf8Bom) pos_ = kUtf8Bom.size();
    // Every form other than kCodePage, with or without the mark, decodes as UTF-8.
    decode_ = form_ == TextForm::kCodePage ? DecodeWithCodePage : DecodeUtf8;
}

bool LineReader::Next(std::u16string& line) {
    if (AtEnd()) {
        line.clear();
        return false;
    }
    // Worked case: "a\r\nb\rc\n" yields "a" (CR LF, next 3), "b" (lone CR, next 5) and "c" (LF,
    // next 7 = end). A final line end adds no empty line.
    std::size_t end = bytes_.find_first_of("\r\n", pos_);
    std::size_t next;
    if (end == std::string::npos) {
        end = next = bytes_.size();  // the last line needs no line end
    } else if (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') {
        next = end + 2;
    } else {
        next = end + 1;
    }
    line = decode_(*code_page_, std::string_view(bytes_).substr(pos_, end - pos_));
    pos_ = next;
    ++line_number_;
    return true;
}

// Before any Open, code_page_ is empty, so the null decode_ is never called.
bool LineReader::AtEnd() const { return !code_page_ || pos_ >= bytes_.size(); }

LineWriter::LineWriter(const CodePage& code_page, bool utf8_with_bom)
    : LineWriter(code_page, utf8_with_bom ? TextForm::kUtf8Bom : TextForm::kCodePage) {}

LineWriter::LineWriter(const CodePage& code_page, TextForm form)
    : code_page_(code_page), utf8_(form != TextForm::kCodePage) {
    if (form == TextForm::kUtf8Bom) bytes_.append(kUtf8Bom);
}

const std::string& LineWriter::Bytes() {
    if (!utf8_) {
        // The check is repeated on every call while the writer is still in code-page form, so it
        // sees all lines written so far.
        std::string settled = code_page_.AsUnambiguousUtf8(bytes_);
        if (!settled.empty()) {
            bytes_ = std::move(settled);
            utf8_ = true;  // later lines follow in UTF-8
        }
    }
    return bytes_;
}

void LineWriter::WriteLine(std::u16string_view line) {
    bytes_ += utf8_ ? ToUtf8(line) : code_page_.Encode(line);
    // Every line, the last one included, ends in CR LF.
    bytes_ += "\r\n";
    ++lines_;
}

Status ReadAllLines(const std::filesystem::path& file, const CodePage& code_page,
                    std::vector<std::u16string>& lines, bool* utf8_bom) {
    LineReader reader;
    Status status = reader.Open(file, code_page);
    if (!status.ok()) return status;
    // The caller's vector is cleared only after the file opened, so a failed read leaves it as it
    // was.
    lines.clear();
    std::u16string line;
    while (reader.Next(line)) lines.push_back(std::move(line));
    if (utf8_bom) *utf8_bom = reader.WasUtf8Bom();
    return Status::Ok();
}

}  // namespace tralkin
