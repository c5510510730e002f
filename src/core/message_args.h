// Data turned into the literal pieces of a message (MessagePiece::args): a
// file name, the system's reason for a failure, numbers. The sentences
// around them are numbered texts of the language files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tralkin {

// The file's name between double quotes, as every failure names its file.
[[nodiscard]] std::u16string Quoted(const std::filesystem::path& file);
// The system's description of an errno value.
[[nodiscard]] std::u16string SystemReason(int error);
[[nodiscard]] std::u16string Decimal(std::int64_t value);
// "0x1F8": file offsets in the PE header reports.
[[nodiscard]] std::u16string Hex(std::uint64_t value);

}  // namespace tralkin
