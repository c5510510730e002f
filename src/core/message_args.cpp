/*
 * Formats data as the UTF-16 argument pieces of messages: quoted file names, strerror text,
 * decimal numbers and hexadecimal offsets, each through FromUtf8.
 */
#include "core/message_args.h"

#include <cstdio>
#include <cstring>

#include "text/unicode.h"

namespace tralkin {

std::u16string Quoted(const std::filesystem::path& file) { return u"\"" + FromUtf8(file.string()) + u"\""; }

std::u16string SystemReason(int error) { return FromUtf8(std::strerror(error)); }

std::u16string Decimal(std::int64_t value) { return FromUtf8(std::to_string(value)); }

std::u16string Hex(std::uint64_t value) {
    char text[24];
    // Upper-case digits after 0x, so 504 gives 0x1F8; 24 bytes hold the longest 64-bit value.
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return FromUtf8(text);
}

}  // namespace tralkin
