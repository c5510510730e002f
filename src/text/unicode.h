// UTF-8 <-> UTF-16 for file names and console text.
#pragma once

#include <string>
#include <string_view>

namespace tralkin {

std::string ToUtf8(std::u16string_view text);  // lone surrogates become U+FFFD
std::u16string FromUtf8(std::string_view bytes);  // invalid sequences become U+FFFD
bool IsValidUtf8(std::string_view bytes);
// The UTF-8 byte-order mark EF BB BF.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// True when bytes start with kUtf8Bom.
bool HasUtf8Bom(std::string_view bytes);

// How a text file's bytes are to be read (and written back): in the code
// page, as UTF-8 because they are valid UTF-8 and hold non-ASCII bytes (an
// editor saved them so without a mark), or as UTF-8 after the mark.
enum class TextForm { kCodePage, kUtf8, kUtf8Bom };
[[nodiscard]] TextForm DetectTextForm(std::string_view bytes);

}  // namespace tralkin
