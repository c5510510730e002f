// Subcommands of string replacement: replace (whole or a range of entries), restore.
#include <memory>
#include <string>

#include "cli/cli.h"
#include "extract/string_kinds.h"
#include "replace/program_commands.h"
#include "replace/replace_engine.h"
#include "replace/selective_replace.h"
#include "text/unicode.h"

namespace tralkin::cli {
namespace {

// Heap-held for the same reason as the memory commands' options: the callback outlives the
// registrar.
struct ReplaceArgs {
    std::string program;
    std::string comparison;
    std::string kind;  // empty: from the comparison file name
    bool pad_spaces = false;
    // Empty means no --range, which runs the whole replace.
    std::string range;  // FIRST:LAST
};

// "FIRST:LAST", two whole numbers within the signed 32-bit range.
bool ParseRange(const std::string& text, std::int32_t& first, std::int32_t& last) {
    // Splits at the first colon. "-5:10" parses, but "1:2:3" fails because "2:3" is not fully
    // used.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t used = 0;
        // std::stoll throws when there are no digits or the value overflows, and the catch below
        // turns that into false. Checking used == colon rejects text such as "12x:5".
        const long long a = std::stoll(text.substr(0, colon), &used);
        if (used != colon) return false;
        const std::string rest = text.substr(colon + 1);
        const long long b = std::stoll(rest, &used);
        if (used != rest.size()) return false;
        // Values outside the 32-bit range are rejected instead of being truncated by the casts
        // below. The order of first and last is not checked here.
        if (a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX) return false;
        first = static_cast<std::int32_t>(a);
        last = static_cast<std::int32_t>(b);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

RegisterCommand replace_registration([](CLI::App& app, Context& ctx) {
    auto args = std::make_shared<ReplaceArgs>();
    auto* sub = app.add_subcommand("replace", "Writes the translations of a comparison file into the program file (keeping the old file as .bak)");
    sub->add_option("PROGRAM", args->program, "program file")->required();
    sub->add_option("COMPARISON", args->comparison, "comparison file")->required();
    sub->add_option("--kind", args->kind,
                    "string kind (" + KindNames() + "); default from the comparison file name's suffix")
        ->check(CLI::IsMember(KindNameList()));
    sub->add_flag("--pad-spaces", args->pad_spaces,
                  "fill the rest of a string with spaces and keep length prefixes (default: zero bytes)");
    sub->add_option("--range", args->range, "apply only entries FIRST to LAST (selective replace)")
        ->check([](const std::string& text) {
            std::int32_t a = 0, b = 0;
            // CLI11 treats an empty string as accepted and any other string as the error text.
            return ParseRange(text, a, b) ? std::string() : std::string("expected FIRST:LAST, two whole numbers");
        });
    sub->callback([&ctx, args] {
        ctx.state.ProgramFileName = UserFileName(args->program);
        ctx.state.ComparisonFileName = UserFileName(args->comparison);
        ReplaceOptions options;
        options.PadWithSpaces = args->pad_spaces;
        // --kind, when given, has already been checked against the names of the same kind table.
        options.kind = args->kind.empty() ? KindForComparisonFile(ctx.state.ComparisonFileName)
                                          : FindStringKind(args->kind)->kind;
        if (args->range.empty()) {
            ctx.exit_code = ctx.Report(Replace(ctx.state, options));
            return;
        }
        std::int32_t first = 0, last = 0;
        (void)ParseRange(args->range, first, last);
        ctx.exit_code = ctx.Report(SelectiveReplace(ctx.state, options, first, last));
    });
});

RegisterCommand restore_registration([](CLI::App& app, Context& ctx) {
    auto program = std::make_shared<std::string>();
    // The flag is heap-held too, so the bool CLI11 writes into is the one the callback reads.
    auto original = std::make_shared<bool>(false);
    auto* sub = app.add_subcommand("restore", "Puts the backup PROGRAM.bak back in place of the program file");
    sub->add_option("PROGRAM", *program, "program file")->required();
    sub->add_flag("--original", *original,
                  "go back to PROGRAM.orig, the program as it was before its first replace (kept as long as it exists)");
    sub->callback([&ctx, program, original] {
        ctx.state.ProgramFileName = UserFileName(*program);
        // --original goes back to PROGRAM.orig. Without it, the program is restored from
        // PROGRAM.bak.
        ctx.exit_code = ctx.Report(*original ? RestoreOriginal(ctx.state) : RestoreProgramFile(ctx.state));
    });
});

}  // namespace
}  // namespace tralkin::cli
