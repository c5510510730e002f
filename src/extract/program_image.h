// The program file image: the whole program file in memory, with the shared
// scan state the string readers move over it. Every read is bounds-checked
// before it happens; offsets are signed 32-bit, so files stop at 2 GiB - 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace tralkin {

// Positions in comparison files and image fields are signed 32-bit.
inline constexpr std::int64_t kMaxProgramFileSize = 0x7FFFFFFF;

struct ProgramImage {
    std::vector<std::uint8_t> bytes;  // the whole file
    std::int32_t length = 0;          // number of bytes read
    std::int32_t position = 0;        // file offset where the string under test starts
    std::int32_t step = 4;            // offset from position of the next byte or code unit to read
    char16_t code_unit = 0;           // last code unit read by ReadCodeUnit
    std::uint8_t byte = 0;            // last byte read by ReadByteAt
    std::int32_t length_field = 0;    // last 4-byte length prefix read by a header test
    std::int32_t byte_count = 0;      // byte count of the last accepted pointer-driven ASCII string

    [[nodiscard]] std::span<const std::uint8_t> View() const {
        return {bytes.data(), static_cast<std::size_t>(length)};
    }
    [[nodiscard]] std::string_view AsChars() const {
        return {reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length)};
    }
    // True when [offset, offset + count) lies inside the file.
    [[nodiscard]] bool Has(std::int64_t offset, std::int64_t count) const {
        return offset >= 0 && count >= 0 && offset + count <= length;
    }
};

// Trims leading and trailing blanks from file_name (the caller keeps the
// trimmed name) and reads the whole file. Fails, naming the file and the
// reason, when it cannot be opened or read, is empty, or is 2 GiB or larger;
// the image is then empty. On success position is 0 and step 4.
[[nodiscard]] Status LoadProgramFile(std::filesystem::path& file_name, ProgramImage& image);
// An image of bytes already in memory (tests, fuzzing); fails like
// LoadProgramFile for empty or oversized input.
[[nodiscard]] Status LoadProgramBytes(std::span<const std::uint8_t> data, ProgramImage& image);

// Reads the 16-bit little-endian value at position + step into code_unit;
// false when fewer than 2 bytes remain there (or the offset is negative).
[[nodiscard]] bool ReadCodeUnit(ProgramImage& image);
// Reads the byte at position + step into byte; false outside the file.
[[nodiscard]] bool ReadByteAt(ProgramImage& image);

// Frees the bytes; the scan state returns to its start values.
void ReleaseProgramFile(ProgramImage& image);

// Little-endian reads; the caller has checked the range.
[[nodiscard]] inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
[[nodiscard]] inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
[[nodiscard]] inline std::uint64_t Le64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

}  // namespace tralkin
