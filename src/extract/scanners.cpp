#include "extract/scanners.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <new>

#include "core/input_checks.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

struct PointerWalk {
    bool exclude_overlap;
    std::int64_t end_of_last = 0;  // offset of the terminator of the last accepted string

    // Each distinct address is visited once; with overlaps excluded, a
    // target inside (or right at the end of) the last accepted string is skipped.
    [[nodiscard]] bool Skip(std::int64_t offset) const { return exclude_overlap && offset <= end_of_last; }
};

}  // namespace

namespace {

// One bit per byte offset of the file. The plain scans build it without a
// branch per byte and then step from run to run with bit searches, so
// binary data, where allowed and refused bytes alternate, costs no
// mispredicted branch per byte.
class OffsetBits {
public:
    template <typename Test>
    OffsetBits(std::int64_t count, Test test) : words_(static_cast<std::size_t>((count + 63) / 64) + 1, 0) {
        for (std::int64_t base = 0; base < count; base += 64) {
            const std::int64_t n = std::min<std::int64_t>(64, count - base);
            std::uint64_t word = 0;
            for (std::int64_t k = 0; k < n; ++k) word |= static_cast<std::uint64_t>(test(base + k)) << k;
            words_[static_cast<std::size_t>(base / 64)] = word;
        }
    }
    // First offset >= from whose bit is set, or -1.
    [[nodiscard]] std::int64_t NextSet(std::int64_t from) const {
        std::size_t k = static_cast<std::size_t>(from / 64);
        if (k >= words_.size()) return -1;
        std::uint64_t word = words_[k] & (~std::uint64_t{0} << (from % 64));
        while (word == 0) {
            if (++k >= words_.size()) return -1;
            word = words_[k];
        }
        return static_cast<std::int64_t>(k * 64) + std::countr_zero(word);
    }
    // First offset >= from, stepping by `stride` (1 or 2) from `from`, whose bit is clear.
    [[nodiscard]] std::int64_t NextClear(std::int64_t from, int stride) const {
        const std::uint64_t parity = stride == 1 ? ~std::uint64_t{0}
                                     : (from & 1) ? 0xAAAAAAAAAAAAAAAAull
                                                  : 0x5555555555555555ull;
        std::size_t k = static_cast<std::size_t>(from / 64);
        std::uint64_t word = ~words_[k] & parity & (~std::uint64_t{0} << (from % 64));
        // The last word is followed by an all-clear one, so the search ends.
        while (word == 0) word = ~words_[++k] & parity;
        return static_cast<std::int64_t>(k * 64) + std::countr_zero(word);
    }

private:
    std::vector<std::uint64_t> words_;
};

}  // namespace

void ScanAscii(const ProgramImage& image, std::int32_t min_len, std::int32_t max_len,
               const CharacterClasses& classes, ComparisonWriter& out) {
    const std::uint8_t* bytes = image.bytes.data();
    const std::int64_t length = image.length;
    if (length < 2) return;
    std::array<std::uint8_t, 256> allowed{};
    for (int b = 1; b < 256; ++b) allowed[b] = classes.ByteClass[b] != 0;  // 0 always ends a string
    const OffsetBits bits(length, [&](std::int64_t i) { return allowed[bytes[i]]; });

    // A run is a maximal stretch of allowed bytes; the next candidate start
    // after it is the byte after the one that ended it. A string cannot start
    // at the last byte.
    for (std::int64_t i = bits.NextSet(0); i >= 0 && i <= length - 2; i = bits.NextSet(i)) {
        const std::int64_t j = bits.NextClear(i, 1);
        const bool terminated = j < length && bytes[j] == 0;
        std::int64_t run = j - i;
        if (terminated && run >= min_len) {
            std::int64_t start = i;
            if (run > max_len) {  // keep the rightmost characters
                const std::int64_t keep = std::max<std::int64_t>(max_len, 0);
                start = i + run - keep;
                run = keep;
            }
            out.AddLatin1(start, std::string_view(reinterpret_cast<const char*>(bytes + start),
                                                  static_cast<std::size_t>(run)));
        }
        i = j + 1;  // past the byte that ended the run, accepted or not
        if (i >= length) break;
    }
}

void ScanAsciiByPointers(ProgramImage& image, const ImageMap& map, int byte_rule, bool exclude_overlap,
                         const Settings& settings, const CharacterClasses& classes, const CodePage& code_page,
                         ComparisonWriter& out) {
    PointerWalk walk{exclude_overlap};
    VisitPointerTargets(map, image, [&](std::uint64_t, std::int64_t offset) {
        if (walk.Skip(offset)) return;
        image.position = static_cast<std::int32_t>(offset);
        bool terminated = false;
        const std::u16string text = ReadAsciiAtPointer(image, terminated, byte_rule, settings.ASCIIMinLen,
                                                       settings.ASCIIMaxLen, classes, code_page);
        if (!terminated || text.empty()) return;
        walk.end_of_last = offset + image.byte_count;
        out.Add(offset, text);
    });
}

void ScanUnicode(const ProgramImage& image, std::int32_t min_bytes, std::int32_t max_bytes,
                 const CharacterClasses& classes, ComparisonWriter& out) {
    const std::uint8_t* bytes = image.bytes.data();
    const std::int64_t length = image.length;
    if (length < 3) return;
    std::vector<std::uint8_t> allowed(65536);
    for (std::uint32_t unit = 1; unit < 65536; ++unit) allowed[unit] = classes.WideAllowed(static_cast<char16_t>(unit));
    // Bit i: the code unit formed by bytes i and i + 1 is allowed.
    const OffsetBits bits(length - 1, [&](std::int64_t i) { return allowed[Le16(bytes + i)]; });
    std::u16string text;

    // Candidates at every byte offset, odd ones included; a run steps 2 bytes
    // at a time and the next candidate is just past the unit that ended it.
    for (std::int64_t i = bits.NextSet(0); i >= 0 && i <= length - 3; i = bits.NextSet(i)) {
        const std::int64_t j = bits.NextClear(i, 2);
        const bool terminated = j + 2 <= length && Le16(bytes + j) == 0;
        std::int64_t run = j - i;  // bytes
        if (terminated && run >= min_bytes) {
            std::int64_t start = i;
            if (run > max_bytes) {  // keep the rightmost code units
                const std::int64_t keep = std::max<std::int64_t>(max_bytes / 2, 0) * 2;
                start = i + run - keep;
                run = keep;
            }
            text.resize(static_cast<std::size_t>(run / 2));
            for (std::size_t k = 0; k < text.size(); ++k)
                text[k] = static_cast<char16_t>(Le16(bytes + start + 2 * static_cast<std::int64_t>(k)));
            out.Add(start, text);
        }
        i = j + 2;
        if (i >= length) break;
    }
}

void ScanUnicodeByPointers(ProgramImage& image, const ImageMap& map, int rule, bool exclude_overlap,
                           const Settings& settings, const CharacterClasses& classes, const CharTable& table,
                           ComparisonWriter& out) {
    PointerWalk walk{exclude_overlap};
    VisitPointerTargets(map, image, [&](std::uint64_t, std::int64_t offset) {
        if (walk.Skip(offset)) return;
        image.position = static_cast<std::int32_t>(offset);
        bool terminated = false;
        const std::u16string text = ReadUnicodeAtPointer(image, terminated, rule, settings.UniCodeMinLen,
                                                         settings.UniCodeMaxLen, classes, table);
        if (!terminated || text.empty()) return;
        walk.end_of_last = offset + 2 * static_cast<std::int64_t>(text.size());
        out.Add(offset, text);
    });
}

void ScanDelphi(ProgramImage& image, const Settings& settings, bool unrestricted, const CharacterClasses& classes,
                const CodePage& code_page, ComparisonWriter& out) {
    const std::int64_t markers = settings.DelphiStrFFCounts;
    const std::int64_t length = image.length;
    const std::uint8_t* bytes = image.bytes.data();
    for (std::int64_t p = markers; p <= length - markers - 7;) {
        // The byte before the length field must be a marker byte: most offsets end here.
        if (p < 0 || (markers > 0 && bytes[p - 1] != 0xFF)) {
            ++p;
            continue;
        }
        image.position = static_cast<std::int32_t>(p);
        if (!CheckDelphiHeader(image, settings)) {
            ++p;
            continue;
        }
        const std::int64_t text_length = image.length_field;
        const std::u16string text = ReadDelphiString(image, unrestricted, settings.DelphiStrFFCounts, classes, code_page);
        if (text.empty()) {
            ++p;
            continue;
        }
        out.Add(p + 4, text);
        p += 4 + text_length + 1;  // past the terminating 0
    }
}

void ScanVB(ProgramImage& image, const Settings& settings, bool unrestricted, const CharacterClasses& classes,
            ComparisonWriter& out) {
    const std::int64_t length = image.length;
    for (std::int64_t p = 0; p <= length - 7;) {
        image.position = static_cast<std::int32_t>(p);
        if (!CheckVBHeader(image, settings)) {
            ++p;
            continue;
        }
        const std::int64_t byte_length = image.length_field;
        const std::u16string text = ReadVBString(image, unrestricted, classes);
        // An empty text (a zero length allowed by the settings) is no entry.
        if (text.empty() || 2 * static_cast<std::int64_t>(text.size()) != byte_length) {
            ++p;
            continue;
        }
        out.Add(p + 4, text);
        p += 4 + byte_length + 2;  // past the terminating code unit
    }
}

// ---- commands -----------------------------------------------------------------

namespace {

Message Unreadable(int number, const Status& status) {
    Message m = Message::Number(number);
    m.AddText(u"\n" + FromUtf8(status.error));
    return m;
}

CommandResult Finish(const ComparisonWriter& out, const ScanRequest& request, int done_message) {
    const Status written = out.Commit(request.comparison_file);
    if (!written.ok()) return CommandResult::Failed(Message::Text(FromUtf8(written.error)));
    CommandResult result = CommandResult::Done(Message::Number(done_message));
    result.entries_written = out.EntryCount();
    return result;
}

// Commands never throw past their boundary; the one failure left at this
// level is running out of memory on a huge file.
template <typename Body>
CommandResult Guarded(const ScanRequest& request, Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return CommandResult::Failed(
            Message::Text(u"not enough memory to scan " + FromUtf8(request.program_file.string())));
    } catch (const std::exception& e) {
        return CommandResult::Failed(Message::Text(FromUtf8(request.program_file.string() + ": " + e.what())));
    }
}

// Loads the image and reads its headers for a pointer-driven mode.
bool PreparePointerScan(const ScanRequest& request, const SharedState& state, const Environment& env,
                        ProgramImage& image, ImageMap& map, CommandResult& failure) {
    std::filesystem::path program = request.program_file;
    const Status loaded = LoadProgramFile(program, image);
    if (!loaded.ok()) {
        failure = CommandResult::Failed(Unreadable(kMsgAsciiUnreadable, loaded));
        return false;
    }
    Message message;
    if (!ReadImageHeaders(image, state.code_page, env, map, message)) {
        ReleaseProgramFile(image);
        failure = CommandResult::Failed(message);
        return false;
    }
    return true;
}

bool ModeSelected(int mode, int count) { return mode >= 0 && mode < count; }

}  // namespace

CommandResult SearchAscii(const ScanRequest& request, const SharedState& state, const Environment& env) {
    return Guarded(request, [&]() -> CommandResult {
        Message problems = CheckProgramInputs(request.program_file, request.comparison_file, false);
        if (!problems.Empty()) return CommandResult::Failed(problems);
        if (!ModeSelected(request.mode, kAsciiModeCount)) return CommandResult::Done({});  // nothing selected: nothing scanned
        ProgramImage image;
        ComparisonWriter out(state.escape_map, state.code_page);
        if (request.mode == 0) {
            std::filesystem::path program = request.program_file;
            const Status loaded = LoadProgramFile(program, image);
            if (!loaded.ok()) return CommandResult::Failed(Unreadable(kMsgAsciiUnreadable, loaded));
            ScanAscii(image, state.settings.ASCIIMinLen, state.settings.ASCIIMaxLen, state.classes, out);
        } else {
            ImageMap map;
            CommandResult failure;
            if (!PreparePointerScan(request, state, env, image, map, failure)) return failure;
            ScanAsciiByPointers(image, map, request.mode - 1, request.exclude_overlap, state.settings, state.classes,
                                state.code_page, out);
        }
        ReleaseProgramFile(image);
        return Finish(out, request, kMsgAsciiScanDone);
    });
}

CommandResult SearchUnicode(const ScanRequest& request, const SharedState& state, const Environment& env) {
    return Guarded(request, [&]() -> CommandResult {
        Message problems = CheckProgramInputs(request.program_file, request.comparison_file, false);
        if (!problems.Empty()) return CommandResult::Failed(problems);
        if (!ModeSelected(request.mode, kUnicodeModeCount)) return CommandResult::Done({});
        ProgramImage image;
        ComparisonWriter out(state.escape_map, state.code_page);
        if (request.mode == 0) {
            std::filesystem::path program = request.program_file;
            const Status loaded = LoadProgramFile(program, image);
            if (!loaded.ok()) return CommandResult::Failed(Unreadable(kMsgUnicodeUnreadable, loaded));
            ScanUnicode(image, UnicodeBytes(state.settings.UniCodeMinLen), UnicodeBytes(state.settings.UniCodeMaxLen),
                        state.classes, out);
            ReleaseProgramFile(image);
            return Finish(out, request, kMsgUnicodeScanDone);
        }
        const int rule = request.mode - 1;
        CharTable table;
        if (rule == kUnicodeGbkTableRule) LoadCharTable(state.settings.UniCodeGBK, state.classes, table);
        if (rule == kUnicodeBig5TableRule) LoadCharTable(state.settings.UniCodeBIG5, state.classes, table);
        if (rule == kUnicodeChineseRule) LoadCharTable(state.settings.UniCodeChinese, state.classes, table);
        ImageMap map;
        CommandResult failure;
        if (!PreparePointerScan(request, state, env, image, map, failure)) return failure;
        ScanUnicodeByPointers(image, map, rule, request.exclude_overlap, state.settings, state.classes, table, out);
        ReleaseProgramFile(image);
        // The pointer-driven Unicode scan ends with the ASCII scan's message.
        return Finish(out, request, kMsgAsciiScanDone);
    });
}

CommandResult SearchDelphi(const ScanRequest& request, const SharedState& state, const Environment& env) {
    return Guarded(request, [&]() -> CommandResult {
        Message problems = CheckProgramInputs(request.program_file, request.comparison_file, false);
        if (!problems.Empty()) return CommandResult::Failed(problems);
        if (!ModeSelected(request.mode, kDelphiModeCount)) return CommandResult::Done({});
        ProgramImage image;
        std::filesystem::path program = request.program_file;
        const Status loaded = LoadProgramFile(program, image);
        if (!loaded.ok()) return CommandResult::Failed(Unreadable(kMsgDelphiUnreadable, loaded));
        ComparisonWriter out(state.escape_map, state.code_page);
        ScanDelphi(image, state.settings, request.mode != 0, state.classes, state.code_page, out);
        ReleaseProgramFile(image);
        return Finish(out, request, kMsgDelphiScanDone);
    });
}

CommandResult SearchVB(const ScanRequest& request, const SharedState& state, const Environment& env) {
    return Guarded(request, [&]() -> CommandResult {
        Message problems = CheckProgramInputs(request.program_file, request.comparison_file, false);
        if (!problems.Empty()) return CommandResult::Failed(problems);
        if (!ModeSelected(request.mode, kVBModeCount)) return CommandResult::Done({});
        ProgramImage image;
        std::filesystem::path program = request.program_file;
        const Status loaded = LoadProgramFile(program, image);
        if (!loaded.ok()) return CommandResult::Failed(Unreadable(kMsgVBUnreadable, loaded));
        ComparisonWriter out(state.escape_map, state.code_page);
        ScanVB(image, state.settings, request.mode != 0, state.classes, out);
        ReleaseProgramFile(image);
        return Finish(out, request, kMsgVBScanDone);
    });
}

}  // namespace tralkin
