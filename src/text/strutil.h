// StrUtil: a small list-and-string toolkit in the manner of a scripting language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tralkin {

// Split `text` at the literal `separator`.
//  limit 0: unlimited, trailing empty fields dropped (all empty -> empty list);
//  limit < 0: unlimited, all fields kept;
//  limit n > 0: exactly n elements, missing ones empty.
// An empty separator splits between characters.
std::vector<std::u16string> Split(std::u16string_view separator, std::u16string_view text, int limit);

std::u16string Join(std::u16string_view separator, const std::vector<std::u16string>& values);

// Strips `suffix` when the last character of `text` equals it (only the last
// character is compared); returns the number of characters removed.
int Chomp(std::u16string& text, std::u16string_view suffix);

}  // namespace tralkin
