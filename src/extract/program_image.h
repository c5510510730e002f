// The program file image: the whole program file in memory. Readers take
// the offset they read at and leave the image as it was; every read is
// bounds-checked before it happens; offsets are signed 32-bit, so files stop
// at 2 GiB - 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_file.h"
#include "core/status.h"

namespace tralkin {

// Positions in comparison files and image fields are signed 32-bit.
inline constexpr std::int64_t kMaxProgramFileSize = 0x7FFFFFFF;

// The bytes of an image: like a vector of bytes, but the storage is not
// zero-filled before the file is read into it (for a 100 MB program file the
// fill and its page faults cost about as much as the read), and large images
// ask for huge pages so the read takes a few hundred page faults, not tens of
// thousands.
class ImageBytes {
public:
    ImageBytes() = default;
    ImageBytes(const ImageBytes& other);
    ImageBytes& operator=(const ImageBytes& other);
    ImageBytes(ImageBytes&& other) noexcept;
    ImageBytes& operator=(ImageBytes&& other) noexcept;
    ~ImageBytes();

    [[nodiscard]] std::uint8_t* data() { return data_; }
    [[nodiscard]] const std::uint8_t* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    std::uint8_t& operator[](std::size_t i) { return data_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return data_[i]; }
    [[nodiscard]] std::uint8_t* begin() { return data_; }
    [[nodiscard]] std::uint8_t* end() { return data_ + size_; }
    [[nodiscard]] const std::uint8_t* begin() const { return data_; }
    [[nodiscard]] const std::uint8_t* end() const { return data_ + size_; }

    // Storage for `count` bytes whose content is undefined until written;
    // earlier content is dropped. False (and empty) when memory runs out.
    [[nodiscard]] bool AllocateUninitialised(std::size_t count);
    // Keeps the first `count` bytes (count <= size()).
    void Truncate(std::size_t count);
    void Assign(std::span<const std::uint8_t> bytes);
    void Release();

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // length of the anonymous mapping; 0: heap storage
    void* base_ = nullptr;    // start of the anonymous mapping
};

struct ProgramImage {
    ImageBytes bytes;         // the whole file
    std::int32_t length = 0;  // number of bytes read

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

// A program file open for reading, past the checks every reader of one
// makes; the descriptor is closed with the object.
class ProgramFile {
public:
    ProgramFile() = default;
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    [[nodiscard]] int fd() const { return input_.fd(); }
    [[nodiscard]] std::int64_t size() const { return input_.size(); }  // at the check: 1 to 2 GiB - 1
    // The failures of the read that follows, naming the file.
    [[nodiscard]] Status ReadError(int error) const;
    [[nodiscard]] Status EmptyError() const;

private:
    friend Status OpenProgramFile(std::filesystem::path& file_name, ProgramFile& file);
    InputFile input_;
    std::filesystem::path name_;
};

// The name a program file is opened under: as given when a file of that
// name exists, else with leading and trailing blanks trimmed.
[[nodiscard]] std::filesystem::path ProgramFileNameToOpen(const std::filesystem::path& file_name);

// Trims leading and trailing blanks from file_name as ProgramFileNameToOpen
// does (the caller keeps the name used) and opens it. Fails, naming the file and the reason, when it
// cannot be opened, is not a regular file (a named pipe or a device: never
// waited on), is empty, or is 2 GiB or larger.
[[nodiscard]] Status OpenProgramFile(std::filesystem::path& file_name, ProgramFile& file);

// Trims leading and trailing blanks from file_name (the caller keeps the
// trimmed name) and reads the whole file. Fails, naming the file and the
// reason, when it cannot be opened or read, is empty, or is 2 GiB or larger;
// the image is then empty.
[[nodiscard]] Status LoadProgramFile(std::filesystem::path& file_name, ProgramImage& image);
// An image of bytes already in memory (tests, fuzzing); fails like
// LoadProgramFile for empty or oversized input.
[[nodiscard]] Status LoadProgramBytes(std::span<const std::uint8_t> data, ProgramImage& image);

// The 16-bit little-endian value at `at`; nothing when fewer than 2 bytes
// remain there (or the offset is negative).
[[nodiscard]] std::optional<char16_t> CodeUnitAt(const ProgramImage& image, std::int64_t at);
// The byte at `at`; nothing outside the file.
[[nodiscard]] std::optional<std::uint8_t> ByteAt(const ProgramImage& image, std::int64_t at);

// Frees the bytes.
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
