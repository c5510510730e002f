// The lines of a comparison file as the replace engine reads them: the same
// lines, line ends, byte-order mark, code page and unescaping as a LineReader
// read through ReadEscapedLine, in one pass over the bytes and without an
// allocation per line (a comparison file of a large program holds hundreds of
// thousands of lines, and ASCII lines are most of them).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/escape.h"

namespace tralkin {

class ComparisonLines {
public:
    // `bytes`, `code_page` and `escape_map` must outlive the reader.
    ComparisonLines(std::string_view bytes, const CodePage& code_page, const EscapeMap& escape_map);

    // The next line, decoded and unescaped, without its line end (CR LF, LF
    // or a lone CR); false at the end of the bytes, `line` then empty.
    bool Next(std::u16string& line);

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    const CodePage& code_page_;
    const EscapeMap& escape_map_;
    bool utf8_ = false;
    // ASCII bytes decode to the same code units, as the code page's own
    // ASCII shortcut (or UTF-8) decodes them.
    bool ascii_is_identity_ = false;
};

}  // namespace tralkin
