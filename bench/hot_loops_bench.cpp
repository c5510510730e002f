// The inner loops that decide a command's speed, on generated input:
// the plain ASCII and Unicode scans, escaping, and the translation table.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "config/settings.h"
#include "extract/comparison_file.h"
#include "extract/program_image.h"
#include "extract/scanners.h"
#include "memory/hash_table.h"
#include "text/escape.h"

namespace tralkin {
namespace {

// Bytes like a program's: mostly code, some zero-ended texts.
ProgramImage MakeImage(std::size_t size) {
    // The fixed seed 7 makes every run generate the same image, so timings from different runs
    // measure the same bytes.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size;) {
        // About one position in eight starts a run of 2 to 31 lowercase letters (2 + 0..29) ended
        // by a zero byte. Every other position gets one random byte.
        if (random() % 8 == 0) {
            const std::size_t n = 2 + random() % 30;
            // The run stops at the end of the image, so a text that reaches the end gets no zero
            // byte after it.
            for (std::size_t k = 0; k < n && i < size; ++k) bytes[i++] = static_cast<char>('a' + random() % 26);
            if (i < size) bytes[i++] = '\0';
        } else {
            bytes[i++] = static_cast<char>(random());
        }
    }
    ProgramImage image;
    image.bytes.Assign({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    // The length is stored separately as a 32-bit count. The 16 MiB used here fits in it.
    image.length = static_cast<std::int32_t>(size);
    return image;
}

SharedState PrintableAscii() {
    SharedState state;
    std::u16string printable;
    // The 95 characters 0x20 through 0x7E are marked as string characters; control characters and
    // everything above 0x7E stay unmarked.
    for (char16_t c = 0x20; c < 0x7F; ++c) printable += c;
    MarkCharacters(state.classes, printable);
    LoadEscapeMap(state.escape_map, u"9:116,10:110,13:114,92:92");
    return state;
}

void BM_ScanAscii(benchmark::State& run) {
    // 16 << 20 is 16 MiB. The image is built once, outside the timed loop, so generating it is not
    // measured.
    const ProgramImage image = MakeImage(16 << 20);
    const SharedState state = PrintableAscii();
    for (auto _ : run) {
        // A fresh writer each iteration keeps output from piling up across iterations. Its
        // construction is timed along with the scan.
        ComparisonWriter out(state.escape_map, state.code_page);
        // The minimum length 2 and maximum 512 are passed as given, without going through the
        // settings.
        ScanAscii(image, 2, 512, state.classes, out);
        // Touching the output's data keeps the compiler from dropping the scan as unused work.
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    // Throughput is iterations times image length, so the report shows bytes scanned per second.
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * image.length);
}
BENCHMARK(BM_ScanAscii)->Unit(benchmark::kMillisecond);

void BM_ScanUnicode(benchmark::State& run) {
    const ProgramImage image = MakeImage(16 << 20);
    const SharedState state = PrintableAscii();
    for (auto _ : run) {
        ComparisonWriter out(state.escape_map, state.code_page);
        // Uses the same 2 and 512 limits as the ASCII scan, so the two scans run on the same image
        // with the same setup.
        ScanUnicode(image, 2, 512, state.classes, out);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * image.length);
}
BENCHMARK(BM_ScanUnicode)->Unit(benchmark::kMillisecond);

void BM_EscapeUnescape(benchmark::State& run) {
    EscapeMap map;
    // This is the same escape map text that the fuzz targets' base state loads.
    LoadEscapeMap(map, u"9:116,10:110,13:114,92:92");
    const std::u16string text = u"C:\\Program Files\\App\r\nLine two\twith a tab and 中文";
    // Each iteration escapes the text and then unescapes the result, so both directions are timed
    // together.
    for (auto _ : run) benchmark::DoNotOptimize(map.Unescape(map.Escape(text)));
}
BENCHMARK(BM_EscapeUnescape);

// "Open File " and the decimal number.
std::u16string NumberedKey(int i) {
    std::u16string key = u"Open File ";
    // Digits are widened one by one to UTF-16. For example, i = 42 gives u"Open File 42".
    for (char c : std::to_string(i)) key.push_back(static_cast<char16_t>(c));
    return key;
}

// Keys that differ only in their digits: the byte-sum hash's hard case.
void BM_HashTableLookup(benchmark::State& run) {
    // count comes from the Arg values below, 1000 or 20000.
    const int count = static_cast<int>(run.range(0));
    HashTable table;
    for (int i = 0; i < count; ++i) {
        const std::u16string key = NumberedKey(i);
        table.新增(key, key);
    }
    int i = 0;
    for (auto _ : run) {
        // i++ % count walks through every inserted key in turn, so each lookup asks for a present
        // key. Building the key is part of the timed work.
        benchmark::DoNotOptimize(table.内容(NumberedKey(i++ % count)));
    }
}
BENCHMARK(BM_HashTableLookup)->Arg(1000)->Arg(20000);

}  // namespace
}  // namespace tralkin
