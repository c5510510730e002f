#include "extract/pe_image.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <set>
#include <string_view>

#include "core/message_args.h"

namespace tralkin {

namespace {

constexpr std::int64_t kLfanewOffset = 60;           // of the DOS header's pointer to the PE header
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::int64_t kSectionHeaderSize = 40;
// Where the lookup may use a bitmap over the mapped addresses: up to this
// many bytes beyond half the file size; larger (crafted) images fall back
// to sorting the candidates.
constexpr std::uint64_t kBitmapAllowanceBytes = 16u << 20;

// What the header reader was reading when it first went beyond the file's
// end: a field of the headers, or the header of section `section` (from 1).
struct PastEnd {
    std::u16string_view field;
    int section = 0;
    std::int64_t offset = 0;  // where that field or section header starts
};

// Header reads keep a current place like a file opened for byte access: a
// move beyond the file's end records the error and leaves the place where
// it was, and the next read takes whatever lies there. Each move names what
// is read there, so the first read beyond the end can be reported by field
// and offset.
class HeaderCursor {
public:
    explicit HeaderCursor(const ProgramImage& image) : image_(image) {}

    void MoveTo(std::int64_t offset, std::u16string_view field) {
        reading_ = {field, 0, offset};
        Move(offset);
    }
    void MoveToSection(std::int64_t offset, int section) {
        reading_ = {{}, section, offset};
        Move(offset);
    }
    // The section headers follow each other: names the next one without a move.
    void NextSection(std::int64_t offset, int section) { reading_ = {{}, section, offset}; }
    std::uint64_t Read(int width) {  // width 1 to 8
        std::uint64_t value = 0;
        for (int k = 0; k < width; ++k) {
            const std::int64_t where = at_ + k;
            // Bytes past the end read as 0 and count as reading beyond the file.
            if (where >= image_.length) {
                NotePastEnd();
                continue;
            }
            value |= static_cast<std::uint64_t>(image_.bytes[static_cast<std::size_t>(where)]) << (8 * k);
        }
        at_ += width;
        return value;
    }
    // Passes over fields that are not needed, as a read of them would.
    void Skip(int count) {
        if (at_ + count > image_.length) NotePastEnd();
        at_ += count;
    }
    void ReadBytes(std::uint8_t* out, int count) {
        for (int k = 0; k < count; ++k) out[k] = static_cast<std::uint8_t>(Read(1));
    }
    [[nodiscard]] bool BeyondEnd() const { return beyond_end_; }
    [[nodiscard]] const PastEnd& FirstPastEnd() const { return first_past_end_; }

private:
    void Move(std::int64_t offset) {
        if (offset < 0 || offset + 1 >= image_.length) {
            NotePastEnd();
            return;
        }
        at_ = offset;
    }
    void NotePastEnd() {
        if (!beyond_end_) first_past_end_ = reading_;
        beyond_end_ = true;
    }

    const ProgramImage& image_;
    std::int64_t at_ = 0;
    bool beyond_end_ = false;
    PastEnd reading_;
    PastEnd first_past_end_;
};

// The line under a header failure that says where it lies: the first read
// beyond the end when there was one, else `otherwise`.
Message HeaderDetail(int failure, const HeaderCursor& cursor, const ProgramImage& image, int section_count,
                     Message otherwise) {
    Message message = Message::Number(failure);
    message.AddText(u"\n");
    if (!cursor.BeyondEnd()) return message.Append(otherwise);
    const PastEnd& past = cursor.FirstPastEnd();
    if (past.section > 0) {
        return message.Add(kMsgPeSectionPastEnd, {Decimal(past.section), Decimal(section_count), Hex(past.offset),
                                                  Decimal(image.length)});
    }
    return message.Add(kMsgPeFieldPastEnd, {std::u16string(past.field), Hex(past.offset), Decimal(image.length)});
}

// The bytes at `offset` as hex pairs ("4D 5A 90 00"), as many of `count` as the file holds.
std::u16string BytesAt(const ProgramImage& image, std::int64_t offset, int count) {
    std::u16string text;
    for (int k = 0; k < count && image.Has(offset + k, 1); ++k) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        const std::uint8_t b = image.bytes[static_cast<std::size_t>(offset + k)];
        if (!text.empty()) text += u' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

void ComputeRange(ImageMap& map) {
    map.low = std::numeric_limits<std::uint64_t>::max();
    map.high = 0;
    for (const auto& s : map.sections) {
        if (!s.valid) continue;
        map.low = std::min(map.low, s.address_start);
        map.high = std::max(map.high, s.address_end);
    }
    if (map.high == 0) map.low = 0;
    map.Prepare();
}

}  // namespace

void ImageMap::Prepare() {
    intervals_.clear();
    // Disjoint pieces, each owned by the first valid entry in table order:
    // sweep over the interval ends with the covering entries kept ordered.
    struct Event {
        std::uint64_t at;
        bool opens;
        int entry;
    };
    std::vector<Event> events;
    std::vector<int> ordinals(sections.size(), 0);
    int count = 0;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const auto& s = sections[k];
        if (!s.valid) continue;
        ordinals[k] = ++count;
        if (s.address_start >= s.address_end) continue;
        events.push_back({s.address_start, true, static_cast<int>(k)});
        events.push_back({s.address_end, false, static_cast<int>(k)});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    std::set<int> active;
    for (std::size_t k = 0; k < events.size();) {
        const std::uint64_t at = events[k].at;
        for (; k < events.size() && events[k].at == at; ++k) {
            if (events[k].opens)
                active.insert(events[k].entry);
            else
                active.erase(events[k].entry);
        }
        if (active.empty() || k == events.size()) continue;
        const int owner = *active.begin();
        const std::uint64_t next = events[k].at;
        const std::int64_t shift = sections[static_cast<std::size_t>(owner)].shift;
        if (!intervals_.empty() && intervals_.back().end == at && intervals_.back().ordinal == ordinals[owner] &&
            intervals_.back().shift == shift) {
            intervals_.back().end = next;
        } else {
            intervals_.push_back({at, next, shift, ordinals[static_cast<std::size_t>(owner)]});
        }
    }
}

ImageMap::Mapped ImageMap::Map(std::uint64_t address) const {
    auto it = std::upper_bound(intervals_.begin(), intervals_.end(), address,
                               [](std::uint64_t a, const Interval& i) { return a < i.start; });
    if (it == intervals_.begin()) return {};
    --it;
    if (address >= it->end) return {};
    return {it->ordinal, static_cast<std::int64_t>(address - static_cast<std::uint64_t>(it->shift))};
}

bool ReadImageHeaders(const ProgramImage& image, const CodePage& code_page, const Environment& env, ImageMap& map,
                      Message& message) {
    message = {};
    HeaderCursor cursor(image);
    cursor.MoveTo(kLfanewOffset, u"e_lfanew");
    const std::int64_t e = static_cast<std::uint32_t>(cursor.Read(4));
    cursor.MoveTo(e, u"Signature");
    if (static_cast<std::uint32_t>(cursor.Read(4)) != kPeSignature) {
        message = HeaderDetail(kMsgNoPeSignature, cursor, image, 0,
                               Message::Number(kMsgPeSignatureMissing, {Hex(e), BytesAt(image, e, 4)}));
        return false;
    }
    const std::int64_t count_offset = e + 6;
    cursor.MoveTo(count_offset, u"NumberOfSections");
    const auto count = static_cast<std::uint16_t>(cursor.Read(2));
    const Message count_detail = Message::Number(kMsgPeSectionCount, {Hex(count_offset), Decimal(count)});
    if (count == 0) {
        message = HeaderDetail(kMsgNoSections, cursor, image, 0, count_detail);
        return false;
    }
    if (count > kSectionQuestionLimit) {
        Message question = Message::Number(kMsgManySectionsBefore);
        question.AddText(Decimal(kSectionQuestionLimit)).Add(kMsgManySectionsAfter);
        question.AddText(u"\n").Append(count_detail);
        if (!env.Ask(question, false)) return false;
    }
    // The optional header says how long it is; the section table follows it.
    cursor.MoveTo(e + 20, u"SizeOfOptionalHeader");
    const auto optional_size = static_cast<std::uint16_t>(cursor.Read(2));
    cursor.MoveTo(e + 24, u"Magic");
    const bool pe32_plus = static_cast<std::uint16_t>(cursor.Read(2)) == kPe32PlusMagic;
    std::uint64_t image_base = 0;
    if (pe32_plus) {
        cursor.MoveTo(e + 24 + 24, u"ImageBase");
        image_base = cursor.Read(8);
    } else {
        cursor.MoveTo(e + 52, u"ImageBase");
        image_base = cursor.Read(4);
    }

    ImageMap result;
    result.pe32_plus = pe32_plus;
    result.image_base = image_base;
    result.sections.resize(static_cast<std::size_t>(count) + 1);
    ImageSection& head = result.sections[0];
    head.name = u"FileHead";
    head.address_start = image_base;
    head.file_start = 0;
    head.shift = static_cast<std::int64_t>(image_base);
    head.relative_shift = 0;
    head.valid = true;

    const std::int64_t table = e + 24 + optional_size;
    cursor.MoveToSection(table, 1);
    std::uint64_t lowest_address = std::numeric_limits<std::uint64_t>::max();
    std::int64_t lowest_file = std::numeric_limits<std::int64_t>::max();
    for (int k = 1; k <= count; ++k) {
        cursor.NextSection(table + (k - 1) * kSectionHeaderSize, k);
        std::uint8_t raw_name[8];
        cursor.ReadBytes(raw_name, 8);
        cursor.Read(4);  // VirtualSize: only the file-backed part maps
        const std::uint32_t virtual_address = static_cast<std::uint32_t>(cursor.Read(4));
        const std::uint32_t raw_size = static_cast<std::uint32_t>(cursor.Read(4));
        const std::uint32_t raw_pointer = static_cast<std::uint32_t>(cursor.Read(4));
        cursor.Skip(kSectionHeaderSize - 24);
        ImageSection& s = result.sections[static_cast<std::size_t>(k)];
        std::size_t name_length = 0;
        while (name_length < 8 && raw_name[name_length] != 0) ++name_length;
        s.name = code_page.Decode(std::string_view(reinterpret_cast<const char*>(raw_name), name_length));
        s.valid = raw_pointer != 0 && raw_size != 0;
        s.address_start = virtual_address + image_base;
        s.address_end = s.address_start + raw_size;
        s.file_start = raw_pointer;
        s.file_end = static_cast<std::int64_t>(raw_pointer) + raw_size;
        s.shift = static_cast<std::int64_t>(s.address_start - static_cast<std::uint64_t>(s.file_start));
        s.relative_shift = static_cast<std::int64_t>(virtual_address) - raw_pointer;
        lowest_address = std::min(lowest_address, s.address_start);
        lowest_file = std::min(lowest_file, s.file_start);
    }
    head.address_end = lowest_address;
    head.file_end = lowest_file;

    if (cursor.BeyondEnd()) {
        message = HeaderDetail(kMsgHeaderBeyondEnd, cursor, image, count, {});
        return false;
    }
    ComputeRange(result);
    map = std::move(result);
    return true;
}

void VisitPointerTargets(const ImageMap& map, const ProgramImage& image,
                         const std::function<void(std::uint64_t, std::int64_t)>& visit) {
    const int width = map.pe32_plus ? 8 : 4;
    if (image.length < width || map.low >= map.high) return;

    // The parts of the intervals whose bytes lie inside the file, with
    // their places in one compact numbering.
    struct Piece {
        std::uint64_t start, end;  // addresses
        std::int64_t shift;
        std::uint64_t base;  // compact index of `start`
    };
    std::vector<Piece> pieces;
    std::uint64_t total = 0;
    for (const auto& interval : map.intervals_) {
        // Addresses whose offset (address - shift, modulo 2^64) lies in
        // [0, length): one range, or two when it wraps around 2^64.
        using Wide = __int128;
        const Wide shift = static_cast<std::uint64_t>(interval.shift);
        for (const Wide first_in_file : {shift, shift - (Wide{1} << 64)}) {
            const Wide start_wide = std::max<Wide>(interval.start, first_in_file);
            const Wide end_wide = std::min<Wide>(interval.end, first_in_file + image.length);
            if (start_wide >= end_wide) continue;
            const auto start = static_cast<std::uint64_t>(start_wide);
            const auto end = static_cast<std::uint64_t>(end_wide);
            pieces.push_back({start, end, interval.shift, total});
            total += end - start;
        }
    }
    if (pieces.empty()) return;
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    total = 0;
    for (auto& piece : pieces) {
        piece.base = total;
        total += piece.end - piece.start;
    }
    const std::uint64_t low = pieces.front().start;
    const std::uint64_t high = pieces.back().end;

    const std::uint8_t* bytes = image.bytes.data();
    const std::int64_t last = static_cast<std::int64_t>(image.length) - width;
    auto find_piece = [&](std::uint64_t v) -> const Piece* {
        auto it = std::upper_bound(pieces.begin(), pieces.end(), v,
                                   [](std::uint64_t a, const Piece& p) { return a < p.start; });
        if (it == pieces.begin()) return nullptr;
        --it;
        return v < it->end ? &*it : nullptr;
    };
    auto emit = [&](const Piece& piece, std::uint64_t address) {
        visit(address, static_cast<std::int64_t>(address - static_cast<std::uint64_t>(piece.shift)));
    };

    const bool use_bitmap = total / 8 <= static_cast<std::uint64_t>(image.length) / 2 + kBitmapAllowanceBytes;
    if (use_bitmap) {
        std::vector<std::uint64_t> seen((total + 63) / 64, 0);
        for (std::int64_t i = 0; i <= last; ++i) {
            const std::uint64_t v = width == 4 ? Le32(bytes + i) : Le64(bytes + i);
            if (v < low || v >= high) continue;
            const Piece* piece = find_piece(v);
            if (!piece) continue;
            const std::uint64_t index = piece->base + (v - piece->start);
            seen[index >> 6] |= std::uint64_t{1} << (index & 63);
        }
        for (const auto& piece : pieces) {
            const std::uint64_t end = piece.base + (piece.end - piece.start);
            for (std::uint64_t index = piece.base; index < end;) {
                const std::uint64_t word = seen[index >> 6] >> (index & 63);
                if (word == 0) {
                    index = (index | 63) + 1;
                    continue;
                }
                index += static_cast<std::uint64_t>(std::countr_zero(word));
                if (index >= end) break;
                emit(piece, piece.start + (index - piece.base));
                ++index;
            }
        }
        return;
    }
    std::vector<std::uint64_t> found;
    for (std::int64_t i = 0; i <= last; ++i) {
        const std::uint64_t v = width == 4 ? Le32(bytes + i) : Le64(bytes + i);
        if (v < low || v >= high) continue;
        if (find_piece(v)) found.push_back(v);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::uint64_t v : found) emit(*find_piece(v), v);
}

std::vector<std::uint64_t> CollectPointers(const ImageMap& map, const ProgramImage& image) {
    std::vector<std::uint64_t> list;
    VisitPointerTargets(map, image, [&](std::uint64_t address, std::int64_t) { list.push_back(address); });
    return list;
}

}  // namespace tralkin
