// libFuzzer target: header reading, pointer collection and every scanner
// over arbitrary bytes. The first byte picks settings and modes so that odd
// limits from a hand-edited settings file are covered too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/settings.h"
#include "extract/pe_image.h"
#include "extract/scanners.h"
#include "fuzz_support.h"

namespace {

using namespace tralkin;
using tralkin::fuzz::BaseState;
using tralkin::fuzz::Check;

// Answers every question with OK, so header reading never stops on a question.
class AlwaysOk : public Environment {
public:
    bool Ask(const Message&, bool) const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input needs the settings byte and at least one byte of image.
    if (size < 2) return 0;
    const std::uint8_t knobs = data[0];
    SharedState state = BaseState();
    // When the high bit is set, each limit takes one of five values chosen by a shifted view of
    // the byte mod 5. For example, knobs = 0x83 (131): 131 % 5 = 1 gives 0 for ASCIIMinLen, (131
    // >> 2) % 5 = 2 gives 1 for ASCIIMaxLen, and (131 >> 1) % 5 = 0 gives -1 for UniCodeMinLen.
    if (knobs & 0x80) {
        // Limits as an edited INI file might give them.
        const std::int32_t odd[] = {-1, 0, 1, 3, 0x7FFFFFFF};
        state.settings.ASCIIMinLen = odd[knobs % 5];
        state.settings.ASCIIMaxLen = odd[(knobs >> 2) % 5];
        state.settings.UniCodeMinLen = odd[(knobs >> 1) % 5];
        state.settings.UniCodeMaxLen = odd[(knobs >> 3) % 5];
        state.settings.DelphiStrFFCounts = odd[(knobs >> 4) % 5];
        state.settings.DelphiStrMinLen = odd[knobs % 5];
        state.settings.VBStrMinLen = odd[(knobs >> 1) % 5];
        state.settings.VBStrMaxLen = odd[(knobs >> 2) % 5];
        state.settings.VBOnlySearchEven = knobs & 1;
    }
    ProgramImage image;
    // Everything after the settings byte is the image. A load failure ends the run without
    // scanning.
    if (!LoadProgramBytes({data + 1, size - 1}, image).ok()) return 0;

    ComparisonWriter out(state.escape_map, state.code_page);
    // Bit 1 turns on unrestricted mode for the Delphi and VB scans.
    const bool unrestricted = knobs & 2;
    ScanAscii(image, state.settings.ASCIIMinLen, state.settings.ASCIIMaxLen, state.classes, out);
    // The Unicode limits go through UnicodeBytes first, while the ASCII limits are passed as they
    // are.
    ScanUnicode(image, UnicodeBytes(state.settings.UniCodeMinLen), UnicodeBytes(state.settings.UniCodeMaxLen),
                state.classes, out);
    ScanDelphi(image, state.settings, unrestricted, state.classes, state.code_page, out);
    ScanVB(image, state.settings, unrestricted, state.classes, out);

    ImageMap map;
    Message message;
    // When the headers read, the collected pointers must be strictly ascending, and each one must
    // map to an ordinal of at least 1 and an offset inside the image. When they don't read, the
    // message must not be empty.
    if (ReadImageHeaders(image, state.code_page, AlwaysOk(), map, message)) {
        const auto pointers = CollectPointers(map, image);
        for (std::size_t k = 0; k < pointers.size(); ++k) {
            Check(k == 0 || pointers[k - 1] < pointers[k]);
            const auto mapped = MapAddress(map, pointers[k]);
            Check(mapped.ordinal >= 1 && mapped.offset >= 0 && mapped.offset < image.length);
        }
        CharTable table;
        // The character table allows U+4E2D and nothing else.
        table.allowed.set(0x4E2D);
        // knobs % 3 and knobs % 5 pick the pointer-scan modes, and bits 2 and 3 set their flags.
        ScanAsciiByPointers(image, map, knobs % 3, knobs & 4, state.settings, state.classes, state.code_page, out);
        ScanUnicodeByPointers(image, map, knobs % 5, knobs & 8, state.settings, state.classes, table, out);
    } else {
        Check(!message.Empty());
    }
    // The image is released only after every scan has used it.
    ReleaseProgramFile(image);
    return 0;
}
