// Mapping of virtual addresses of a PE image (PE32 or PE32+) to file
// offsets, for the scan modes that follow pointers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/message_numbers.h"
#include "extract/program_image.h"
#include "text/codepage.h"

namespace tralkin {

// More sections than this makes the header reader ask before going on.
inline constexpr int kSectionQuestionLimit = 40;

struct ImageSection {
    std::u16string name;            // at most 8 characters; "FileHead" for entry 0
    std::uint64_t address_start = 0;  // VirtualAddress + ImageBase
    std::uint64_t address_end = 0;    // address_start + SizeOfRawData (file-backed part only)
    std::int64_t file_start = 0;      // PointerToRawData
    std::int64_t file_end = 0;        // PointerToRawData + SizeOfRawData
    std::int64_t shift = 0;           // address_start - file_start (wrapping)
    std::int64_t relative_shift = 0;  // VirtualAddress - PointerToRawData
    bool valid = false;               // false when PointerToRawData or SizeOfRawData is 0
};

class ImageMap {
public:
    std::vector<ImageSection> sections;  // entry 0: the headers ("FileHead")
    std::uint64_t low = 0;               // lowest address start of the valid entries
    std::uint64_t high = 0;              // highest address end of the valid entries
    bool pe32_plus = false;              // absolute pointers are 8 bytes wide
    std::uint64_t image_base = 0;

    // Ordinal of the first valid entry (counting valid entries from entry 0,
    // starting at 1) that contains the address, and the file offset; ordinal
    // 0 when none does.
    struct Mapped {
        int ordinal = 0;
        std::int64_t offset = 0;
    };
    [[nodiscard]] Mapped Map(std::uint64_t address) const;

    // Rebuilds the lookup table from `sections`, low and high.
    void Prepare();

private:
    // Disjoint address intervals, ascending, each owned by the first valid
    // entry (in table order) that covers it.
    struct Interval {
        std::uint64_t start;
        std::uint64_t end;
        std::int64_t shift;
        int ordinal;
    };
    std::vector<Interval> intervals_;
    friend void VisitPointerTargets(const ImageMap&, const ProgramImage&,
                                    const std::function<void(std::uint64_t, std::int64_t)>&);
};

// Reads the section table of the image in `image`. On failure `message`
// holds what to show (kMsgNoPeSignature, kMsgNoSections or
// kMsgHeaderBeyondEnd, then on a line of its own the field or section header
// concerned with its file offset) or stays empty when the user cancelled the
// more-than-40-sections question (asked through env; it names the count and
// its offset too).
[[nodiscard]] bool ReadImageHeaders(const ProgramImage& image, const CodePage& code_page, const Environment& env,
                                    ImageMap& map, Message& message);

[[nodiscard]] inline ImageMap::Mapped MapAddress(const ImageMap& map, std::uint64_t address) {
    return map.Map(address);
}

// Every 4-byte (PE32+: 8-byte) little-endian value at any byte offset of the
// file that falls inside the image range and maps to a file offset inside
// the file (no string can be read anywhere else), each distinct address
// once, ascending.
[[nodiscard]] std::vector<std::uint64_t> CollectPointers(const ImageMap& map, const ProgramImage& image);

// The same walk without the list: visit(address, file offset) for each
// distinct candidate in ascending address order.
void VisitPointerTargets(const ImageMap& map, const ProgramImage& image,
                         const std::function<void(std::uint64_t, std::int64_t)>& visit);

}  // namespace tralkin
