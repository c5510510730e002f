// Numeric reading of a text: its leading decimal number (blanks skipped,
// optional sign and fraction), 0 when it does not begin with a number, rounded
// to the nearest integer with halves to the even neighbour.
//
// Settings, language files and positions skip blanks anywhere inside the
// number, as the classic reading does ("1 2" reads as 12); the escape map's
// fields skip only the blanks before it ("1 2" reads as 1).
#pragma once

#include <cstdint>
#include <string_view>

namespace tralkin {

enum class NumericBlanks { kAnywhere, kLeadingOnly };

[[nodiscard]] double NumericValue(std::u16string_view text, NumericBlanks blanks = NumericBlanks::kAnywhere);
// Rounded and clamped to the width.
[[nodiscard]] std::int64_t NumericInt64(std::u16string_view text, NumericBlanks blanks = NumericBlanks::kAnywhere);
[[nodiscard]] std::int32_t NumericInt32(std::u16string_view text);
[[nodiscard]] std::int16_t NumericInt16(std::u16string_view text);

}  // namespace tralkin
