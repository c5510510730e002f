#include "extract/scanners.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/file_rewrite.h"
#include "core/input_checks.h"
#include "core/input_file.h"
#include "core/message_args.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

// Visits the pointer targets in address order and writes the string each
// holds. `read` reads the string at an offset (no string: an empty or
// unterminated read). Each distinct address is visited once; with overlaps
// excluded, a target inside (or right at the end of) the last accepted
// string is skipped.
template <typename Read>
void ScanPointerTargets(const ProgramImage& image, const ImageMap& map, bool exclude_overlap, ComparisonWriter& out,
                        Read read) {
    std::int64_t end_of_last = 0;  // offset of the terminator of the last accepted string
    VisitPointerTargets(map, image, [&](std::uint64_t, std::int64_t offset) {
        if (exclude_overlap && offset <= end_of_last) return;
        const StringRead found = read(offset);
        if (!found.terminated || found.text.empty()) return;
        end_of_last = offset + found.bytes;
        out.Add(offset, found.text);
    });
}

// ---- byte classes, 64 bytes at a time ----------------------------------------------

// A set of byte values with the tables of a nibble lookup: bit h of
// low_rows[l] says whether byte h * 16 + l is in the set (h < 8), bit h - 8
// of high_rows[l] the same for h >= 8. Both 16-byte halves are equal, one
// per lane of a 256-bit register.
struct ByteSet {
    std::array<std::uint8_t, 256> member{};
    alignas(32) std::array<std::uint8_t, 32> low_rows{};
    alignas(32) std::array<std::uint8_t, 32> high_rows{};

    void Add(std::uint8_t b) {
        member[b] = 1;
        const int l = b & 15, h = b >> 4;
        auto& rows = h < 8 ? low_rows : high_rows;
        rows[l] |= static_cast<std::uint8_t>(1u << (h & 7));
        rows[l + 16] = rows[l];
    }
};

// Bit k of a[w]: byte 64 * w + k of data is in set_a; of b[w] (when set_b is
// given): in set_b; of zero[w]: the byte is 0.
void MasksScalar(const std::uint8_t* data, std::size_t blocks, const ByteSet& set_a, const ByteSet* set_b,
                 std::uint64_t* a, std::uint64_t* b, std::uint64_t* zero) {
    for (std::size_t w = 0; w < blocks; ++w, data += 64) {
        std::uint64_t ma = 0, mb = 0, mz = 0;
        for (int k = 0; k < 64; ++k) {
            ma |= static_cast<std::uint64_t>(set_a.member[data[k]]) << k;
            if (set_b != nullptr) mb |= static_cast<std::uint64_t>(set_b->member[data[k]]) << k;
            mz |= static_cast<std::uint64_t>(data[k] == 0) << k;
        }
        a[w] = ma;
        if (set_b != nullptr) b[w] = mb;
        zero[w] = mz;
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define TRALKIN_SCAN_AVX2 1
// pshufb yields 0 where the index byte has its top bit set, so the low
// table answers bytes below 0x80 and the high table, indexed by the
// flipped byte, the others.
__attribute__((target("avx2"))) inline std::uint32_t InSet(__m256i v, __m256i bits, __m256i low, __m256i high) {
    const __m256i row = _mm256_or_si256(_mm256_shuffle_epi8(low, v),
                                        _mm256_shuffle_epi8(high, _mm256_xor_si256(v, _mm256_set1_epi8(-128))));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(row, bits), bits)));
}

__attribute__((target("avx2"))) inline std::uint32_t Zeros(__m256i v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

__attribute__((target("avx2"))) void MasksAvx2(const std::uint8_t* data, std::size_t blocks, const ByteSet& set_a,
                                                const ByteSet* set_b, std::uint64_t* a, std::uint64_t* b,
                                                std::uint64_t* zero) {
    const ByteSet& other = set_b != nullptr ? *set_b : set_a;
    const __m256i low_a = _mm256_load_si256(reinterpret_cast<const __m256i*>(set_a.low_rows.data()));
    const __m256i high_a = _mm256_load_si256(reinterpret_cast<const __m256i*>(set_a.high_rows.data()));
    const __m256i low_b = _mm256_load_si256(reinterpret_cast<const __m256i*>(other.low_rows.data()));
    const __m256i high_b = _mm256_load_si256(reinterpret_cast<const __m256i*>(other.high_rows.data()));
    const __m256i bit_of_high = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                                                 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    for (std::size_t w = 0; w < blocks; ++w, data += 64) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
        const __m256i bits0 = _mm256_shuffle_epi8(bit_of_high, _mm256_and_si256(_mm256_srli_epi16(v0, 4), nibble));
        const __m256i bits1 = _mm256_shuffle_epi8(bit_of_high, _mm256_and_si256(_mm256_srli_epi16(v1, 4), nibble));
        a[w] = InSet(v0, bits0, low_a, high_a) | static_cast<std::uint64_t>(InSet(v1, bits1, low_a, high_a)) << 32;
        if (set_b != nullptr)
            b[w] = InSet(v0, bits0, low_b, high_b) | static_cast<std::uint64_t>(InSet(v1, bits1, low_b, high_b)) << 32;
        zero[w] = Zeros(v0) | static_cast<std::uint64_t>(Zeros(v1)) << 32;
    }
}
#endif

void Masks(const std::uint8_t* data, std::size_t blocks, const ByteSet& set_a, const ByteSet* set_b,
           std::uint64_t* a, std::uint64_t* b, std::uint64_t* zero) {
#ifdef TRALKIN_SCAN_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return MasksAvx2(data, blocks, set_a, set_b, a, b, zero);
#endif
    MasksScalar(data, blocks, set_a, set_b, a, b, zero);
}

[[nodiscard]] int HighestBit(std::uint64_t word) { return 63 - std::countl_zero(word); }

// ---- the plain scans as window consumers --------------------------------------------
// A plain scan sees the file as consecutive windows in one buffer: each
// call hands it the bytes [base, end) of the file, of which it has already
// scanned those before done(); before the next window the driver keeps the
// bytes from KeepFrom() on (the start of an open string, at most its
// maximum length back) and drops the rest. The entries equal those of one
// pass over the whole file.

// Reading past the bytes of a window by up to this much stays inside the buffer.
constexpr std::size_t kWindowSlack = 192;

// Runs of allowed bytes ended by a 0. Each 64-byte block gives a bit mask
// of allowed bytes and one of zero bytes; only the zero bytes right after an
// allowed byte can end a string, so the loop visits those alone and finds
// the run's start as the last refused byte before it.
class AsciiRuns {
public:
    AsciiRuns(std::int32_t min_len, std::int32_t max_len, const CharacterClasses& classes, ComparisonWriter& out)
        : min_len_(min_len), max_len_(max_len), keep_(std::max<std::int64_t>(max_len, 0)), out_(out) {
        for (int b = 1; b < 256; ++b)
            if (classes.ByteClass[b] != 0) allowed_.Add(static_cast<std::uint8_t>(b));  // 0 always ends a string
    }

    void Window(const std::uint8_t* buffer, std::int64_t base, std::int64_t end, bool at_end) {
        const std::int64_t avail = end - done_;
        const std::int64_t blocks = at_end ? (avail + 63) / 64 : avail / 64;
        if (blocks <= 0) return;
        allowed_bits_.resize(static_cast<std::size_t>(blocks));
        zero_bits_.resize(static_cast<std::size_t>(blocks));
        Masks(buffer + (done_ - base), static_cast<std::size_t>(blocks), allowed_, nullptr, allowed_bits_.data(),
              nullptr, zero_bits_.data());
        if (at_end && avail % 64 != 0) {  // the bytes past the end are not the file's
            const std::uint64_t valid = (std::uint64_t{1} << (avail % 64)) - 1;
            allowed_bits_.back() &= valid;
            zero_bits_.back() &= valid;
        }
        const std::uint8_t* origin = buffer - base;  // origin + offset: the byte at that file offset
        std::int64_t at = done_;
        for (std::size_t w = 0; w < allowed_bits_.size(); ++w, at += 64) {
            const std::uint64_t allowed = allowed_bits_[w];
            const std::uint64_t refused = ~allowed;
            std::uint64_t ends = zero_bits_[w] & ((allowed << 1) | previous_allowed_);
            while (ends != 0) {
                const int k = std::countr_zero(ends);
                ends &= ends - 1;
                const std::uint64_t before = refused & ((std::uint64_t{1} << k) - 1);
                const std::int64_t first = before != 0 ? at + HighestBit(before) + 1 : last_refused_ + 1;
                const std::int64_t j = at + k;
                std::int64_t run = j - first;
                if (run < min_len_) continue;
                std::int64_t start = first;
                if (run > max_len_) {  // keep the rightmost characters
                    start = first + run - keep_;
                    run = keep_;
                }
                out_.AddLatin1(start, std::string_view(reinterpret_cast<const char*>(origin + start),
                                                       static_cast<std::size_t>(run)));
            }
            if (refused != 0) last_refused_ = at + HighestBit(refused);
            previous_allowed_ = allowed >> 63;
        }
        done_ = std::min(end, done_ + blocks * 64);
    }

    [[nodiscard]] std::int64_t KeepFrom() const { return std::max(last_refused_ + 1, done_ - keep_); }

private:
    std::int32_t min_len_, max_len_;
    std::int64_t keep_;
    ComparisonWriter& out_;
    ByteSet allowed_;
    std::vector<std::uint64_t> allowed_bits_, zero_bits_;
    std::int64_t done_ = 0;
    std::int64_t last_refused_ = -1;  // the last byte before done_ that is not allowed (or -1)
    std::uint64_t previous_allowed_ = 0;
};

// Code units at every byte offset. Bit k of a word: the unit formed by the
// bytes at that offset and the next is allowed. A candidate starts at the
// first allowed unit, steps 2 bytes while units stay allowed, and the next
// candidate is the byte just past the unit that ended it.
class UnicodeRuns {
public:
    UnicodeRuns(std::int32_t min_bytes, std::int32_t max_bytes, const CharacterClasses& classes,
                ComparisonWriter& out)
        : min_bytes_(min_bytes),
          max_bytes_(max_bytes),
          keep_(std::max<std::int64_t>(max_bytes / 2, 0) * 2),
          out_(out) {
        // The allowed units (never 0) as a bitmap, and the low and high bytes they use.
        std::int64_t count = 0;
        for (std::uint32_t unit = 1; unit < 65536; ++unit) {
            if (!classes.WideAllowed(static_cast<char16_t>(unit))) continue;
            allowed_[unit >> 6] |= std::uint64_t{1} << (unit & 63);
            low_.Add(static_cast<std::uint8_t>(unit & 0xFF));
            high_.Add(static_cast<std::uint8_t>(unit >> 8));
            ++count;
        }
        // When the allowed units are every pairing of those bytes (the usual
        // classes: units below 256), the two byte tests decide alone.
        std::int64_t lows = 0, highs = 0;
        for (int b = 0; b < 256; ++b) {
            lows += low_.member[b];
            highs += high_.member[b];
        }
        exact_ = count == lows * highs;
    }

    // Only a run that ends at a zero unit makes an entry, and such ends are
    // few. Where three offsets in a row hold no allowed unit, the walk is
    // looking for a new start just after them whatever came before (it
    // cannot step over two offsets at once). So the walk jumps to the last
    // such point before each possible end and runs from there, instead of
    // stepping through every run of the file.
    void Window(const std::uint8_t* buffer, std::int64_t base, std::int64_t end, bool at_end) {
        const std::int64_t from = done_;
        std::int64_t bits = end - 1 - from;  // offsets with a whole unit in the window
        if (!at_end) bits = bits / 64 * 64;
        if (bits <= 0) {
            if (at_end) in_run_ = false;  // a run reaching the end has no terminator
            return;
        }
        const std::size_t words = static_cast<std::size_t>((bits + 63) / 64);
        low_bits_.resize(words + 1);
        high_bits_.resize(words + 1);
        zero_bits_.resize(words + 1);
        unit_bits_.resize(words);
        ends_.resize(words);
        fresh_.resize(words);
        const std::uint8_t* first = buffer + (from - base);
        Masks(first, words + 1, low_, &high_, low_bits_.data(), high_bits_.data(), zero_bits_.data());
        for (std::size_t w = 0; w < words; ++w)
            unit_bits_[w] = low_bits_[w] & ((high_bits_[w] >> 1) | (high_bits_[w + 1] << 63));
        if (bits % 64 != 0) unit_bits_.back() &= (std::uint64_t{1} << (bits % 64)) - 1;
        if (!exact_) {
            for (std::size_t w = 0; w < words; ++w) {
                for (std::uint64_t m = unit_bits_[w]; m != 0; m &= m - 1) {
                    const int k = std::countr_zero(m);
                    const std::uint16_t unit = Le16(first + 64 * w + k);
                    if (!((allowed_[unit >> 6] >> (unit & 63)) & 1)) unit_bits_[w] &= ~(std::uint64_t{1} << k);
                }
            }
        }
        // ends_: a zero unit right after an allowed unit of the same parity.
        // fresh_: no allowed unit at the three offsets before.
        std::uint64_t before = previous_units_;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t units = unit_bits_[w];
            const std::uint64_t zero_units = zero_bits_[w] & ((zero_bits_[w] >> 1) | (zero_bits_[w + 1] << 63));
            ends_[w] = zero_units & ((units << 2) | (before >> 62));
            fresh_[w] = ~((units << 1) | (before >> 63) | (units << 2) | (before >> 62) | (units << 3) | (before >> 61));
            before = units;
        }
        previous_units_ = unit_bits_.back();
        if (bits % 64 != 0) ends_.back() &= (std::uint64_t{1} << (bits % 64)) - 1;

        const std::uint8_t* origin = buffer - base;
        const std::int64_t limit = from + bits;
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t m = ends_[w]; m != 0; m &= m - 1) {
                const std::int64_t j = from + static_cast<std::int64_t>(w * 64) + std::countr_zero(m);
                if (p_ > j) continue;  // the walk has passed it
                const std::int64_t fresh = LastFresh(from, j);
                if (fresh > p_) {
                    in_run_ = false;
                    p_ = fresh;
                }
                Walk(from, j, limit, end, at_end, origin);
            }
        }
        if (at_end) {
            in_run_ = false;  // nothing ends at a zero unit after the last end
            p_ = end;
            done_ = end;
            return;
        }
        const std::int64_t fresh = LastFresh(from, limit - 1);
        if (fresh > p_) {
            in_run_ = false;
            p_ = fresh;
        }
        Walk(from, limit, limit, end, at_end, origin);
        done_ = limit;
    }

    [[nodiscard]] std::int64_t KeepFrom() const {
        return in_run_ ? std::min(done_, std::max(start_, p_ - keep_)) : done_;
    }

private:
    // The walk from p_ on until it is past `stop` or needs bits after the
    // window; adds the entries of the runs it ends.
    void Walk(std::int64_t from, std::int64_t stop, std::int64_t limit, std::int64_t end, bool at_end,
              const std::uint8_t* origin) {
        while (p_ <= stop) {
            if (!in_run_) {
                const std::int64_t i = NextSet(from, p_);
                if (i < 0 || i > stop) {
                    p_ = i < 0 ? std::max(p_, limit) : i;
                    return;
                }
                in_run_ = true;
                start_ = p_ = i;
            }
            const std::int64_t j = NextClear(from, p_);
            if (j >= limit) {
                if (at_end) {
                    in_run_ = false;  // no terminator: the run reaches the end of the file
                    p_ = end;
                } else {
                    p_ = j;  // the same parity, not yet known
                }
                return;
            }
            in_run_ = false;
            p_ = j + 2;
            if (origin[j] != 0 || origin[j + 1] != 0) continue;
            std::int64_t run = j - start_;
            if (run < min_bytes_) continue;
            std::int64_t start = start_;
            if (run > max_bytes_) {  // keep the rightmost code units
                start = start_ + run - keep_;
                run = keep_;
            }
            Emit(origin + start, start, run / 2);
        }
    }

    // The last offset <= at (and > p_) where the walk is sure to be looking
    // for a start, or -1.
    [[nodiscard]] std::int64_t LastFresh(std::int64_t from, std::int64_t at) const {
        const std::int64_t bit = at - from;
        std::int64_t k = bit / 64;
        std::uint64_t word = fresh_[static_cast<std::size_t>(k)] & (~std::uint64_t{0} >> (63 - bit % 64));
        const std::int64_t lowest = std::max<std::int64_t>(0, (p_ - from) / 64);
        while (word == 0) {
            if (--k < lowest) return -1;
            word = fresh_[static_cast<std::size_t>(k)];
        }
        return from + k * 64 + HighestBit(word);
    }

    // First offset >= p with its bit set, or -1 within this window.
    [[nodiscard]] std::int64_t NextSet(std::int64_t from, std::int64_t p) const {
        std::size_t k = static_cast<std::size_t>((p - from) / 64);
        if (k >= unit_bits_.size()) return -1;
        std::uint64_t word = unit_bits_[k] & (~std::uint64_t{0} << ((p - from) % 64));
        while (word == 0) {
            if (++k >= unit_bits_.size()) return -1;
            word = unit_bits_[k];
        }
        return from + static_cast<std::int64_t>(k * 64) + std::countr_zero(word);
    }
    // First offset >= p of p's parity whose bit is clear; past the window's
    // words, the first offset of that parity after them.
    [[nodiscard]] std::int64_t NextClear(std::int64_t from, std::int64_t p) const {
        const std::int64_t bit = p - from;
        const std::uint64_t parity = (bit & 1) ? 0xAAAAAAAAAAAAAAAAull : 0x5555555555555555ull;
        std::size_t k = static_cast<std::size_t>(bit / 64);
        const std::size_t words = unit_bits_.size();
        if (k >= words) return p;
        std::uint64_t word = ~unit_bits_[k] & parity & (~std::uint64_t{0} << (bit % 64));
        while (word == 0) {
            if (++k >= words) return from + static_cast<std::int64_t>(words * 64) + (bit & 1);
            word = ~unit_bits_[k] & parity;
        }
        return from + static_cast<std::int64_t>(k * 64) + std::countr_zero(word);
    }

    void Emit(const std::uint8_t* bytes, std::int64_t position, std::int64_t units) {
        // Mostly code units below 128: those go in as bytes.
        narrow_.resize(static_cast<std::size_t>(units));
        for (std::int64_t k = 0; k < units; ++k) {
            if (bytes[2 * k + 1] != 0 || bytes[2 * k] >= 128) {
                text_.resize(static_cast<std::size_t>(units));
                for (std::int64_t n = 0; n < units; ++n)
                    text_[static_cast<std::size_t>(n)] = static_cast<char16_t>(Le16(bytes + 2 * n));
                out_.Add(position, text_);
                return;
            }
            narrow_[static_cast<std::size_t>(k)] = static_cast<char>(bytes[2 * k]);
        }
        out_.AddLatin1(position, narrow_);
    }

    std::int32_t min_bytes_, max_bytes_;
    std::int64_t keep_;
    ComparisonWriter& out_;
    std::array<std::uint64_t, 1024> allowed_{};
    ByteSet low_, high_;
    bool exact_ = false;
    std::vector<std::uint64_t> low_bits_, high_bits_, zero_bits_, unit_bits_, ends_, fresh_;
    std::uint64_t previous_units_ = 0;  // the unit bits of the 64 offsets before the window
    std::string narrow_;
    std::u16string text_;
    std::int64_t done_ = 0;
    bool in_run_ = false;
    std::int64_t p_ = 0;      // the next offset to look at (in a run: its next unit)
    std::int64_t start_ = 0;  // where the open run started
};

// Feeds a plain scan window after window; read(into, count) returns the
// bytes it stored, 0 at the end, or -1 on failure.
template <typename Scan, typename Read>
bool DriveWindows(Scan& scan, std::size_t window, Read read) {
    window = std::max<std::size_t>((window + 63) / 64 * 64, 64);
    std::vector<std::uint8_t> buffer;
    std::int64_t base = 0;
    std::size_t filled = 0;
    for (;;) {
        if (buffer.size() < filled + window + kWindowSlack) buffer.resize(filled + window + kWindowSlack);
        std::size_t got = 0;
        bool at_end = false;
        while (got < window) {
            const std::int64_t n = read(buffer.data() + filled + got, window - got);
            if (n < 0) return false;
            if (n == 0) {
                at_end = true;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        filled += got;
        scan.Window(buffer.data(), base, base + static_cast<std::int64_t>(filled), at_end);
        if (at_end) return true;
        const std::size_t drop = static_cast<std::size_t>(scan.KeepFrom() - base);
        std::memmove(buffer.data(), buffer.data() + drop, filled - drop);
        filled -= drop;
        base += static_cast<std::int64_t>(drop);
    }
}

template <typename Scan>
void ScanImage(Scan& scan, const ProgramImage& image) {
    std::int64_t at = 0;
    (void)DriveWindows(scan, kScanWindow, [&](std::uint8_t* into, std::size_t count) {
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(count), image.length - at);
        if (n > 0) std::memcpy(into, image.bytes.data() + at, static_cast<std::size_t>(n));
        at += n;
        return n;
    });
}

// Streams the program file into a plain scan; the same checks and messages
// as LoadProgramFile.
template <typename Scan>
Status ScanFile(std::filesystem::path& file_name, Scan& scan, ComparisonWriter& out, std::size_t window) {
    ProgramFile file;
    if (Status opened = OpenProgramFile(file_name, file); !opened.ok()) return opened;
    const std::int64_t size = file.size();
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    out.Reserve(static_cast<std::size_t>(std::min<std::int64_t>(size / 2, std::int64_t{1} << 30)));
    std::int64_t done = 0;  // a file that grows while being read is taken at its first size
    int error = 0;
    const bool read_all = DriveWindows(scan, window, [&](std::uint8_t* into, std::size_t count) -> std::int64_t {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - done));
        if (want == 0) return 0;
        for (;;) {
            const ssize_t got = ::read(file.fd(), into, want);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error = errno;
            if (got > 0) done += got;
            return got;
        }
    });
    if (!read_all) return file.ReadError(error);
    if (done == 0) return file.EmptyError();
    return Status::Ok();
}

}  // namespace

void ScanAscii(const ProgramImage& image, std::int32_t min_len, std::int32_t max_len,
               const CharacterClasses& classes, ComparisonWriter& out) {
    AsciiRuns scan(min_len, max_len, classes, out);
    ScanImage(scan, image);
}

Status ScanAsciiFile(std::filesystem::path& file, std::int32_t min_len, std::int32_t max_len,
                     const CharacterClasses& classes, ComparisonWriter& out, std::size_t window) {
    AsciiRuns scan(min_len, max_len, classes, out);
    return ScanFile(file, scan, out, window);
}

void ScanUnicode(const ProgramImage& image, std::int32_t min_bytes, std::int32_t max_bytes,
                 const CharacterClasses& classes, ComparisonWriter& out) {
    UnicodeRuns scan(min_bytes, max_bytes, classes, out);
    ScanImage(scan, image);
}

Status ScanUnicodeFile(std::filesystem::path& file, std::int32_t min_bytes, std::int32_t max_bytes,
                       const CharacterClasses& classes, ComparisonWriter& out, std::size_t window) {
    UnicodeRuns scan(min_bytes, max_bytes, classes, out);
    return ScanFile(file, scan, out, window);
}

void ScanAsciiByPointers(const ProgramImage& image, const ImageMap& map, int byte_rule, bool exclude_overlap,
                         const Settings& settings, const CharacterClasses& classes, const CodePage& code_page,
                         ComparisonWriter& out) {
    ScanPointerTargets(image, map, exclude_overlap, out, [&](std::int64_t offset) {
        return ReadAsciiAtPointer(image, offset, byte_rule, settings.ASCIIMinLen, settings.ASCIIMaxLen, classes,
                                  code_page);
    });
}

void ScanUnicodeByPointers(const ProgramImage& image, const ImageMap& map, int rule, bool exclude_overlap,
                           const Settings& settings, const CharacterClasses& classes, const CharTable& table,
                           ComparisonWriter& out) {
    ScanPointerTargets(image, map, exclude_overlap, out, [&](std::int64_t offset) {
        return ReadUnicodeAtPointer(image, offset, rule, settings.UniCodeMinLen, settings.UniCodeMaxLen, classes,
                                    table);
    });
}

void ScanDelphi(const ProgramImage& image, const Settings& settings, bool unrestricted, const CharacterClasses& classes,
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
        const std::optional<std::int32_t> text_length = CheckDelphiHeader(image, p, settings);
        if (!text_length) {
            ++p;
            continue;
        }
        const StringRead read =
            ReadDelphiString(image, p, *text_length, unrestricted, settings.DelphiStrFFCounts, classes, code_page);
        if (read.text.empty()) {
            ++p;
            continue;
        }
        out.Add(p + 4, read.text);
        p += 4 + *text_length + 1;  // past the terminating 0
    }
}

void ScanVB(const ProgramImage& image, const Settings& settings, bool unrestricted, const CharacterClasses& classes,
            ComparisonWriter& out) {
    const std::int64_t length = image.length;
    for (std::int64_t p = 0; p <= length - 7;) {
        const std::optional<std::int32_t> byte_length = CheckVBHeader(image, p, settings);
        if (!byte_length) {
            ++p;
            continue;
        }
        const StringRead read = ReadVBString(image, p, *byte_length, unrestricted, classes);
        // An empty text (a zero length allowed by the settings) is no entry.
        if (read.text.empty() || read.bytes != *byte_length) {
            ++p;
            continue;
        }
        out.Add(p + 4, read.text);
        p += 4 + *byte_length + 2;  // past the terminating code unit
    }
}

// ---- commands -----------------------------------------------------------------

namespace {

Message Unreadable(int number, const Status& status) {
    Message m = Message::Number(number);
    m.AddText(u"\n").Append(status.message);
    return m;
}

// True when the comparison file already there holds a translation that
// differs from its source: a translator's work, which a new scan must not
// simply replace.
bool HoldsTranslations(const std::filesystem::path& file, const CommandState& state) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    // Too large to look into: it may hold such work all the same.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > static_cast<std::uintmax_t>(kMaxTextFileSize)) return true;
    std::vector<ComparisonEntry> entries;
    if (!ReadComparisonFile(file, state.escape_map, state.code_page, entries).ok()) return false;
    return std::any_of(entries.begin(), entries.end(),
                       [](const ComparisonEntry& e) { return e.translation != e.source; });
}

// The same file under two names, or a name that does not exist yet for a
// file that does (the program's backup made later): compared as the paths
// the system would open.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto full_a = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const auto full_b = std::filesystem::weakly_canonical(b, ec);
    return !ec && full_a == full_b;
}

bool ModeSelected(int mode, int count) { return mode >= 0 && mode < count; }

// What every search checks before it reads: both names given and the
// program present, a mode selected (none: nothing to do), and an output that
// is neither the program file nor its backup.
std::optional<CommandResult> CheckSearch(const ScanRequest& request, int mode_count) {
    Message problems = CheckProgramInputs(request.program_file, request.comparison_file, false);
    if (!problems.Empty()) return CommandResult::Failed(problems);
    if (!ModeSelected(request.mode, mode_count)) return CommandResult::Done({});
    const std::filesystem::path program = ProgramFileNameToOpen(request.program_file);
    if (SameFile(request.comparison_file, program) || SameFile(request.comparison_file, BackupNameFor(program)))
        return CommandResult::Failed(Message::Number(kMsgOutputIsProgram, {Quoted(request.comparison_file)}));
    return std::nullopt;
}

CommandResult Finish(ComparisonWriter& out, const ScanRequest& request, const CommandState& state,
                     const Environment& env, int done_message) {
    // A comparison file holding translations is kept as its backup, after
    // asking where someone can answer.
    const bool keep = HoldsTranslations(request.comparison_file, state);
    if (keep && !env.Ask(Message::Number(kMsgAskKeepTranslations, {Quoted(request.comparison_file)}), true))
        return CommandResult::Failed(Message::Number(kMsgScanNotWritten, {Quoted(request.comparison_file)}));
    const Status written = keep ? RewriteWithBackup(request.comparison_file, out.Bytes()) : out.Commit(request.comparison_file);
    if (!written.ok()) return CommandResult::Failed(written.message);
    CommandResult result = CommandResult::Done(Message::Number(done_message));
    if (out.WroteUtf8()) result.message.AddText(u"\n").Add(kMsgWrittenAsUtf8);
    if (keep) {
        result.backup_file = BackupNameFor(request.comparison_file);
        result.message.AddText(u"\n").Add(kMsgTranslationsKept, {Quoted(result.backup_file)});
    }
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
        return CommandResult::Failed(Message::Number(kMsgOutOfMemory, {Quoted(request.program_file)}));
    } catch (const std::exception& e) {
        return CommandResult::Failed(
            Message::Number(kMsgUnexpectedError, {Quoted(request.program_file), FromUtf8(e.what())}));
    }
}

// Loads the image and reads its headers for a pointer-driven mode.
bool PreparePointerScan(const ScanRequest& request, const CommandState& state, const Environment& env,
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

}  // namespace

CommandResult SearchAscii(const ScanRequest& request, const CommandState& state, const Environment& env) {
    return Guarded(request, [&]() -> CommandResult {
        if (auto stop = CheckSearch(request, kAsciiModeCount)) return *stop;
        ProgramImage image;
        ComparisonWriter out(state.escape_map, state.code_page);
        if (request.mode == 0) {
            // The plain scan streams the file: memory stays small whatever its size.
            std::filesystem::path program = request.program_file;
            const Status scanned =
                ScanAsciiFile(program, state.settings.ASCIIMinLen, state.settings.ASCIIMaxLen, state.classes, out);
            if (!scanned.ok()) return CommandResult::Failed(Unreadable(kMsgAsciiUnreadable, scanned));
        } else {
            ImageMap map;
            CommandResult failure;
            if (!PreparePointerScan(request, state, env, image, map, failure)) return failure;
            ScanAsciiByPointers(image, map, request.mode - 1, request.exclude_overlap, state.settings, state.classes,
                                state.code_page, out);
        }
        ReleaseProgramFile(image);
        return Finish(out, request, state, env, kMsgAsciiScanDone);
    });
}

CommandResult SearchUnicode(const ScanRequest& request, const CommandState& state, const Environment& env) {
    return Guarded(request, [&]() -> CommandResult {
        if (auto stop = CheckSearch(request, kUnicodeModeCount)) return *stop;
        ProgramImage image;
        ComparisonWriter out(state.escape_map, state.code_page);
        out.AllowUtf8();  // UTF-16 texts may hold what the code page cannot
        if (request.mode == 0) {
            std::filesystem::path program = request.program_file;
            const Status scanned = ScanUnicodeFile(program, UnicodeBytes(state.settings.UniCodeMinLen),
                                                   UnicodeBytes(state.settings.UniCodeMaxLen), state.classes, out);
            if (!scanned.ok()) return CommandResult::Failed(Unreadable(kMsgUnicodeUnreadable, scanned));
            return Finish(out, request, state, env, kMsgUnicodeScanDone);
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
        return Finish(out, request, state, env, kMsgAsciiScanDone);
    });
}

namespace {

// The Delphi and VB searches differ only in their scanner and messages: a
// whole-file walk with the class check (mode 0) or unrestricted (mode 1).
template <typename Scan>
CommandResult SearchLayout(const ScanRequest& request, const CommandState& state, const Environment& env,
                           int unreadable, int done, Scan scan) {
    return Guarded(request, [&]() -> CommandResult {
        if (auto stop = CheckSearch(request, 2)) return *stop;
        ProgramImage image;
        std::filesystem::path program = request.program_file;
        const Status loaded = LoadProgramFile(program, image);
        if (!loaded.ok()) return CommandResult::Failed(Unreadable(unreadable, loaded));
        ComparisonWriter out(state.escape_map, state.code_page);
        scan(image, request.mode != 0, out);
        ReleaseProgramFile(image);
        return Finish(out, request, state, env, done);
    });
}

}  // namespace

CommandResult SearchDelphi(const ScanRequest& request, const CommandState& state, const Environment& env) {
    static_assert(kDelphiModeCount == 2);
    return SearchLayout(request, state, env, kMsgDelphiUnreadable, kMsgDelphiScanDone,
                        [&](ProgramImage& image, bool unrestricted, ComparisonWriter& out) {
                            ScanDelphi(image, state.settings, unrestricted, state.classes, state.code_page, out);
                        });
}

CommandResult SearchVB(const ScanRequest& request, const CommandState& state, const Environment& env) {
    static_assert(kVBModeCount == 2);
    return SearchLayout(request, state, env, kMsgVBUnreadable, kMsgVBScanDone,
                        [&](ProgramImage& image, bool unrestricted, ComparisonWriter& out) {
                            out.AllowUtf8();  // UTF-16 texts may hold what the code page cannot
                            ScanVB(image, state.settings, unrestricted, state.classes, out);
                        });
}

}  // namespace tralkin
