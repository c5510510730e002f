// tralkin-cli scan ascii|unicode|delphi|vb PROGRAM [-o COMPARISON] [--mode N] [--exclude-overlap]
#include <memory>
#include <string>

#include "cli/cli.h"
#include "extract/scanners.h"

namespace tralkin::cli {
namespace {

using SearchFn = CommandResult (*)(const ScanRequest&, const SharedState&, const Environment&);

struct KindInfo {
    const char* name;
    const char* suffix;  // the suffix the main window proposes on that page
    int mode_count;      // items of the page's search-mode list
    SearchFn search;
};

constexpr KindInfo kKinds[] = {
    {"ascii", ".a.txt", kAsciiModeCount, SearchAscii},
    {"unicode", ".u.txt", kUnicodeModeCount, SearchUnicode},
    {"delphi", ".d.txt", kDelphiModeCount, SearchDelphi},
    {"vb", ".txt", kVBModeCount, SearchVB},
};

struct ScanArgs {
    std::string kind;
    std::string program;
    std::string comparison;  // empty: PROGRAM + the page's suffix
    int mode = 0;
    bool exclude_overlap = false;
};

RegisterCommand scan_registration([](CLI::App& app, Context& ctx) {
    auto args = std::make_shared<ScanArgs>();
    auto* sub = app.add_subcommand("scan", "Finds the strings of one kind in a program file and writes them to a comparison file");
    sub->add_option("KIND", args->kind, "string kind: ascii, unicode, delphi or vb")
        ->required()
        ->check(CLI::IsMember({"ascii", "unicode", "delphi", "vb"}));
    sub->add_option("PROGRAM", args->program, "program file")->required();
    sub->add_option("-o,--output", args->comparison,
                    "comparison file; default PROGRAM.a.txt, .u.txt, .d.txt or .txt by kind");
    sub->add_option("--mode", args->mode,
                    "item of the page's search-mode list: ascii 0-3, unicode 0-5, delphi/vb 0-1 (default 0)");
    sub->add_flag("--exclude-overlap", args->exclude_overlap,
                  "pointer-driven modes: skip strings that start inside the last one found");
    sub->callback([&ctx, args] {
        const KindInfo* kind = &kKinds[0];
        for (const auto& k : kKinds)
            if (args->kind == k.name) kind = &k;
        if (args->mode < 0 || args->mode >= kind->mode_count)
            throw CLI::ValidationError("--mode", "the " + args->kind + " search has modes 0 to " +
                                                     std::to_string(kind->mode_count - 1));
        ctx.state.ProgramFileName = std::filesystem::path(args->program);
        ctx.state.ComparisonFileName = std::filesystem::path(
            args->comparison.empty() ? args->program + kind->suffix : args->comparison);
        const ScanRequest request{ctx.state.ProgramFileName, ctx.state.ComparisonFileName, args->mode,
                                  args->exclude_overlap};
        ctx.exit_code = ctx.Report(kind->search(request, ctx.state, ctx.Env()));
    });
});

}  // namespace
}  // namespace tralkin::cli
