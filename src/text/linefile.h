// Line-oriented text files in the system's code page.
//  Reading accepts CR LF, LF and a lone CR as line ends; a UTF-8 byte-order
//  mark at the start makes the file UTF-8 (and is skipped).
//  Writing ends every line with CR LF, in the code page (or UTF-8 with a BOM
//  when asked, to keep a file that came with one).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/status.h"
#include "text/codepage.h"
#include "text/unicode.h"

namespace tralkin {

class LineReader {
public:
    // Reads the whole file; fails with a reason naming the file.
    [[nodiscard]] Status Open(const std::filesystem::path& file, const CodePage& code_page);
    // From bytes already in memory.
    void OpenBytes(std::string bytes, const CodePage& code_page);

    // Next line without its line end; false at the end of the file.
    bool Next(std::u16string& line);
    [[nodiscard]] bool AtEnd() const;
    [[nodiscard]] bool WasUtf8Bom() const { return form_ == TextForm::kUtf8Bom; }
    // How the bytes were read: a writer given it writes the file back the same way.
    [[nodiscard]] TextForm Form() const { return form_; }
    // 1-based number of the line last returned by Next.
    [[nodiscard]] std::size_t LineNumber() const { return line_number_; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    std::size_t line_number_ = 0;
    TextForm form_ = TextForm::kCodePage;
    std::optional<CodePage> code_page_;  // a copy: callers may pass a temporary
    std::u16string (*decode_)(const CodePage&, std::string_view) = nullptr;
};

class LineWriter {
public:
    // utf8_with_bom: the bytes start with the UTF-8 byte-order mark and every
    // line is UTF-8, whatever the code page.
    explicit LineWriter(const CodePage& code_page, bool utf8_with_bom = false);
    // Lines in the code page, or UTF-8 with or without the mark.
    LineWriter(const CodePage& code_page, TextForm form);
    void WriteLine(std::u16string_view line);
    // The file's bytes; code-page bytes that would read back as UTF-8 become
    // UTF-8 with its mark (CodePage::AsUnambiguousUtf8).
    [[nodiscard]] const std::string& Bytes();
    [[nodiscard]] std::string TakeBytes() {
        (void)Bytes();
        return std::move(bytes_);
    }
    [[nodiscard]] std::size_t LineCount() const { return lines_; }

private:
    CodePage code_page_;  // a copy: callers may pass a temporary
    bool utf8_;
    std::string bytes_;
    std::size_t lines_ = 0;
};

// Convenience: all lines of a file.
[[nodiscard]] Status ReadAllLines(const std::filesystem::path& file, const CodePage& code_page,
                                  std::vector<std::u16string>& lines, bool* utf8_bom = nullptr);

}  // namespace tralkin
