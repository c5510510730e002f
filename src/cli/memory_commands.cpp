// Subcommands of the translation memory: translate, clear, convert, split, merge.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/input_checks.h"
#include "memory/clear_redundant.h"
#include "memory/dictionary_upgrade.h"
#include "memory/format_conversion.h"
#include "memory/split_merge.h"

namespace tralkin::cli {
namespace {

// Each registrar allocates its own options on the heap and shares them with its callback. The
// storage CLI11 writes into therefore outlives the registrar lambda.
struct MemoryOptions {
    std::string comparison;
    std::string memory;
    // Holds a name that CLI11 has already checked against the subcommand's Choices. The callbacks
    // then look it up with .at().
    std::string choice;  // --method or --to
    bool fit_in_bytes = false;
};

using Choices = std::map<std::string, std::int32_t>;

// Item indexes of the desktop program's lists.
const Choices kClearMethods{{"predefined", 0}, {"empty-lines", 1}, {"identical", 2}, {"align4", 3}, {"align2", 4}};
// These indexes are passed straight to the memory functions as their method or format number.
const Choices kFormats{{"escaped", 0}, {"plain", 1}};
const Choices kSplitMethods{{"offsets", 0}, {"items", 1}, {"fit", 2}};

// The names come out in std::map order, which is alphabetical. For kClearMethods that gives
// align2, align4, empty-lines, identical, predefined.
std::vector<std::string> Names(const Choices& choices) {
    std::vector<std::string> names;
    for (const auto& [name, index] : choices) names.push_back(name);
    return names;
}

// The input check of the comparison-file commands; reports and answers false
// when something is missing.
bool InputsReady(Context& ctx, const MemoryOptions& options, bool with_dictionary) {
    // Both file names are stored in the state before the check, so they stay set even when the
    // check fails.
    ctx.state.ComparisonFileName = UserFileName(options.comparison);
    ctx.state.DictionaryFileName = UserFileName(options.memory);
    const Message problems =
        CheckComparisonInputs(ctx.state.ComparisonFileName, ctx.state.DictionaryFileName, with_dictionary);
    if (problems.Empty()) return true;
    // Reporting a failed result sets kExitFailed. The false return makes the caller skip the
    // command itself.
    ctx.exit_code = ctx.Report(CommandResult::Failed(problems));
    return false;
}

CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, MemoryOptions& options) {
    CLI::App* sub = app.add_subcommand(name, description);
    // Every memory subcommand takes the comparison file as its first required positional argument.
    sub->add_option("COMPARISON", options.comparison, "the comparison file (or a .dic dictionary file)")->required();
    return sub;
}

void AddChoice(CLI::App* sub, const char* flag, const char* description, MemoryOptions& options,
               const Choices& choices) {
    // IsMember rejects unknown names during parsing. Because of this, the kClearMethods.at(...)
    // style lookups in the callbacks always find their key.
    sub->add_option(flag, options.choice, description)->required()->check(CLI::IsMember(Names(choices)));
}

RegisterCommand reg_translate([](CLI::App& app, Context& ctx) {
    // The shared_ptr is captured by value, so the options live as long as the callback. ctx is
    // captured by reference and lives in RunCli for the whole parse.
    auto options = std::make_shared<MemoryOptions>();
    CLI::App* sub = AddCommand(app, "translate",
                               "Pre-translates the comparison file from a translation memory (an old comparison "
                               "file or a .dic dictionary file); keeps the old file as .bak unless "
                               "DelTxtBakAfterUpgrade",
                               *options);
    sub->add_option("MEMORY", options->memory, "the old comparison file or dictionary file")->required();
    sub->callback([&ctx, options] {
        // with_dictionary is true only here, so translate is the one command whose input check
        // also covers MEMORY.
        if (!InputsReady(ctx, *options, true)) return;
        ctx.exit_code = ctx.Report(TranslateNewVersion(ctx.state));
    });
});

RegisterCommand reg_clear([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<MemoryOptions>();
    CLI::App* sub = AddCommand(app, "clear",
                               "Removes redundant entries from the comparison file (keeping the old file as .bak)",
                               *options);
    AddChoice(sub, "--method", "predefined: source texts of the PDef list; empty-lines; identical: translation equals "
                               "source; align4/align2: positions not a multiple of 4/2",
              *options, kClearMethods);
    sub->callback([&ctx, options] {
        if (!InputsReady(ctx, *options, false)) return;
        // The chosen name becomes its list index. For example, --method align4 passes 3.
        ctx.exit_code = ctx.Report(ClearRedundantItems(ctx.state, kClearMethods.at(options->choice)));
    });
});

RegisterCommand reg_convert([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<MemoryOptions>();
    CLI::App* sub = AddCommand(app, "convert",
                               "Converts every line of the file to the escaped or the plain line format (keeping "
                               "the old file as .bak)",
                               *options);
    AddChoice(sub, "--to", "the line format to convert to", *options, kFormats);
    sub->callback([&ctx, options] {
        if (!InputsReady(ctx, *options, false)) return;
        // --to escaped passes 0, and --to plain passes 1.
        ctx.exit_code = ctx.Report(ConvertFormat(ctx.state, kFormats.at(options->choice)));
    });
});

RegisterCommand reg_split([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<MemoryOptions>();
    CLI::App* sub = AddCommand(app, "split",
                               "Splits the comparison file into two side files: .off/.dic (offsets), .1/.2 (items) "
                               "or .ok/.not (fit)",
                               *options);
    AddChoice(sub, "--method", "the split method", *options, kSplitMethods);
    sub->add_flag("--fit-in-bytes", options->fit_in_bytes,
                  "fit method: measure in bytes of the code page instead of UTF-16 code units");
    sub->callback([&ctx, options] {
        if (!InputsReady(ctx, *options, false)) return;
        // The method index is stored in the state as well as passed as an argument.
        ctx.state.SplitMethod = kSplitMethods.at(options->choice);
        // fit_in_bytes is read only by split. merge has no such option.
        ctx.exit_code = ctx.Report(SplitComparisonFile(ctx.state, ctx.state.SplitMethod, options->fit_in_bytes));
    });
});

RegisterCommand reg_merge([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<MemoryOptions>();
    CLI::App* sub = AddCommand(app, "merge", "Rebuilds the comparison file from the side files of a split", *options);
    AddChoice(sub, "--method", "the split method the side files came from", *options, kSplitMethods);
    sub->callback([&ctx, options] {
        if (!InputsReady(ctx, *options, false)) return;
        // merge stores the method in the state the same way split does, and takes it from
        // --method.
        ctx.state.SplitMethod = kSplitMethods.at(options->choice);
        ctx.exit_code = ctx.Report(MergeComparisonFile(ctx.state, ctx.state.SplitMethod));
    });
});

}  // namespace
}  // namespace tralkin::cli
