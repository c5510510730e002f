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

}  // namespace tralkin
