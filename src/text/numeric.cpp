#include "text/numeric.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tralkin {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value) {
    const double floor_value = std::floor(value);
    const double diff = value - floor_value;
    if (diff > 0.5) return floor_value + 1.0;
    if (diff < 0.5) return floor_value;
    return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}

template <typename Int>
Int ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = RoundHalfEven(value);
    // Compare against the bounds as doubles; the upper bound of int64 is not
    // exactly representable, so anything at or above 2^63 saturates.
    constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kHigh = static_cast<double>(std::numeric_limits<Int>::max());
    if (rounded <= kLow) return std::numeric_limits<Int>::min();
    if (rounded >= kHigh) return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

}  // namespace

double NumericValue(std::u16string_view text, NumericBlanks blanks) {
    std::string number;  // ASCII image of the number, for from_chars
    std::size_t i = 0;
    // Before the number the escape map's reading skips spaces and tabs only.
    auto skip_blanks = [&] {
        while (i < text.size() && (blanks == NumericBlanks::kAnywhere ? IsBlank(text[i])
                                                                      : text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skip_blanks();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') number.push_back('-');
        ++i;
    }
    bool any_digit = false;
    bool seen_point = false;
    for (;;) {
        if (blanks == NumericBlanks::kAnywhere) skip_blanks();
        if (i >= text.size()) break;
        const char16_t c = text[i];
        if (IsDigit(c)) {
            number.push_back(static_cast<char>(c));
            any_digit = true;
        } else if (c == u'.' && !seen_point) {
            number.push_back('.');
            seen_point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!any_digit) return 0.0;
    double value = 0.0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Without an exponent, out of range means huge (a non-zero integer
        // part) or tiny (a long run of zeros after the point).
        const std::string integer_part = number.substr(0, number.find('.'));
        if (integer_part.find_first_not_of("-0") == std::string::npos) return 0.0;
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc()) return 0.0;
    return value;
}

std::int64_t NumericInt64(std::u16string_view text, NumericBlanks blanks) {
    return ClampToInt<std::int64_t>(NumericValue(text, blanks));
}
std::int32_t NumericInt32(std::u16string_view text) { return ClampToInt<std::int32_t>(NumericValue(text)); }
std::int16_t NumericInt16(std::u16string_view text) { return ClampToInt<std::int16_t>(NumericValue(text)); }

}  // namespace tralkin
