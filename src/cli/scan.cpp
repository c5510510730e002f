// tralkin-cli scan ascii|unicode|delphi|vb PROGRAM [-o COMPARISON] [--mode N] [--exclude-overlap]
#include <memory>
#include <string>

#include "cli/cli.h"
#include "extract/scanners.h"
#include "extract/string_kinds.h"
#include "text/unicode.h"

namespace tralkin::cli {
namespace {

// Held through a shared_ptr so that the callback, which runs after the registration lambda has
// returned, still owns the values CLI11 parsed into it.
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
    sub->add_option("KIND", args->kind, "string kind: " + KindNames())->required()->check(CLI::IsMember(KindNameList()));
    sub->add_option("PROGRAM", args->program, "program file")->required();
    std::string suffixes, modes;
    // The help texts are built from the kinds table; for example, a row with mode_count 3 adds
    // "NAME 0-2" to the modes list.
    for (const StringKindRow& row : StringKinds()) {
        suffixes += (suffixes.empty() ? "" : ", ") + std::string(row.name) + " " + ToUtf8(row.suffix);
        modes += (modes.empty() ? "" : ", ") + std::string(row.name) + " 0-" + std::to_string(row.mode_count - 1);
    }
    sub->add_option("-o,--output", args->comparison, "comparison file; default PROGRAM + the kind's suffix (" + suffixes + ")");
    sub->add_option("--mode", args->mode, "item of the page's search-mode list: " + modes + " (default 0)");
    sub->add_flag("--exclude-overlap", args->exclude_overlap,
                  "pointer-driven modes: skip strings that start inside the last one found");
    // ctx is captured by reference and args by shared_ptr, because the callback runs later, when
    // the command line is parsed.
    sub->callback([&ctx, args] {
        const StringKindRow* kind = FindStringKind(args->kind);
        // IsMember has already checked the name, so this is only a second guard on the table
        // lookup.
        if (!kind) throw CLI::ValidationError("KIND", "unknown string kind " + args->kind);
        // The valid range depends on the chosen kind, so it can only be checked here; mode_count 2
        // accepts 0 and 1 and rejects 2.
        if (args->mode < 0 || args->mode >= kind->mode_count)
            throw CLI::ValidationError("--mode", "the " + args->kind + " search has modes 0 to " +
                                                     std::to_string(kind->mode_count - 1));
        ctx.state.ProgramFileName = UserFileName(args->program);
        // The default appends the kind's suffix to the program path as text, so the comparison
        // file sits beside PROGRAM with the same stem.
        ctx.state.ComparisonFileName =
            args->comparison.empty() ? std::filesystem::path(ctx.state.ProgramFileName.string() + ToUtf8(kind->suffix))
                                     : UserFileName(args->comparison);
        const ScanRequest request{ctx.state.ProgramFileName, ctx.state.ComparisonFileName, args->mode,
                                  args->exclude_overlap};
        // The exit code is whatever Report derives from the search's result.
        ctx.exit_code = ctx.Report(kind->search(request, ctx.state, ctx.Env()));
    });
});

}  // namespace
}  // namespace tralkin::cli
