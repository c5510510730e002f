// A tiny byte builder for test files: bytes at chosen offsets, and PE
// headers (PE32 or PE32+) with chosen sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tralkin::test {

class Bytes {
public:
    explicit Bytes(std::size_t size = 0, std::uint8_t fill = 0) : data_(size, fill) {}

    Bytes& Put(std::size_t offset, std::string_view bytes) {
        Grow(offset + bytes.size());
        for (std::size_t k = 0; k < bytes.size(); ++k) data_[offset + k] = static_cast<std::uint8_t>(bytes[k]);
        return *this;
    }
    Bytes& PutByte(std::size_t offset, std::uint8_t b) {
        Grow(offset + 1);
        data_[offset] = b;
        return *this;
    }
    Bytes& PutLe(std::size_t offset, std::uint64_t value, int width) {
        Grow(offset + width);
        for (int k = 0; k < width; ++k) data_[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
        return *this;
    }
    Bytes& Put16(std::size_t offset, std::uint16_t v) { return PutLe(offset, v, 2); }
    Bytes& Put32(std::size_t offset, std::uint32_t v) { return PutLe(offset, v, 4); }
    Bytes& Put64(std::size_t offset, std::uint64_t v) { return PutLe(offset, v, 8); }
    // UTF-16LE code units.
    Bytes& PutWide(std::size_t offset, std::u16string_view text) {
        for (std::size_t k = 0; k < text.size(); ++k) Put16(offset + 2 * k, text[k]);
        return *this;
    }
    // text + NUL
    Bytes& PutZ(std::size_t offset, std::string_view text) { return Put(offset, text).PutByte(offset + text.size(), 0); }
    Bytes& PutWideZ(std::size_t offset, std::u16string_view text) {
        return PutWide(offset, text).Put16(offset + 2 * text.size(), 0);
    }
    // Delphi layout: `markers` bytes 0xFF, length, text, 0; at the length field p.
    Bytes& PutDelphi(std::size_t p, std::string_view text, int markers = 4) {
        for (int k = 1; k <= markers; ++k) PutByte(p - k, 0xFF);
        return Put32(p, static_cast<std::uint32_t>(text.size())).PutZ(p + 4, text);
    }
    // VB layout: byte length, UTF-16LE text, 0 unit; at the length field p.
    Bytes& PutVB(std::size_t p, std::u16string_view text) {
        return Put32(p, static_cast<std::uint32_t>(2 * text.size())).PutWideZ(p + 4, text);
    }

    void Grow(std::size_t size) {
        if (data_.size() < size) data_.resize(size, 0);
    }
    [[nodiscard]] std::size_t size() const { return data_.size(); }
    [[nodiscard]] const std::vector<std::uint8_t>& data() const { return data_; }
    [[nodiscard]] std::string str() const { return {data_.begin(), data_.end()}; }

private:
    std::vector<std::uint8_t> data_;
};

struct SectionSpec {
    std::string name;
    std::uint32_t virtual_address = 0;
    std::uint32_t raw_pointer = 0;
    std::uint32_t raw_size = 0;
    std::uint32_t virtual_size = 0;
};

// Writes an MZ stub with e_lfanew = pe_offset, the PE signature, the file
// header, an optional header of `optional_size` bytes (magic 0x10B or 0x20B
// and ImageBase in their places), then the section headers.
struct PeBuilder {
    bool pe32_plus = false;
    std::uint64_t image_base = 0x400000;
    std::uint32_t pe_offset = 0x80;
    int optional_size = -1;  // -1: the standard size (224 for PE32, 240 for PE32+)
    int section_count = -1;  // -1: the number of sections given
    std::vector<SectionSpec> sections;

    [[nodiscard]] std::size_t SectionTableOffset() const { return pe_offset + 24 + OptionalSize(); }
    [[nodiscard]] int OptionalSize() const { return optional_size >= 0 ? optional_size : (pe32_plus ? 240 : 224); }

    void WriteInto(Bytes& bytes) const {
        bytes.Put(0, "MZ").Put32(60, pe_offset);
        bytes.Put(pe_offset, std::string_view("PE\0\0", 4));
        bytes.Put16(pe_offset + 4, pe32_plus ? 0x8664 : 0x14C);
        bytes.Put16(pe_offset + 6,
                    static_cast<std::uint16_t>(section_count >= 0 ? section_count : static_cast<int>(sections.size())));
        bytes.Put16(pe_offset + 20, static_cast<std::uint16_t>(OptionalSize()));
        bytes.Put16(pe_offset + 24, pe32_plus ? 0x20B : 0x10B);
        if (pe32_plus)
            bytes.Put64(pe_offset + 48, image_base);
        else
            bytes.Put32(pe_offset + 52, static_cast<std::uint32_t>(image_base));
        std::size_t at = SectionTableOffset();
        for (const auto& s : sections) {
            std::string name = s.name.substr(0, 8);
            name.resize(8, '\0');
            bytes.Put(at, name);
            bytes.Put32(at + 8, s.virtual_size ? s.virtual_size : s.raw_size);
            bytes.Put32(at + 12, s.virtual_address);
            bytes.Put32(at + 16, s.raw_size);
            bytes.Put32(at + 20, s.raw_pointer);
            at += 40;
        }
    }
};

}  // namespace tralkin::test
