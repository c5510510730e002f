// Subcommands of the text resources: text-search and text-replace.
#include <map>
#include <memory>
#include <string>

#include "cli/cli.h"
#include "core/input_checks.h"
#include "textres/text_resources.h"

namespace tralkin::cli {
namespace {

// Shared between the option bindings and the callback through a shared_ptr, so the parsed strings
// outlive Register.
struct TextResourceOptions {
    std::string text_file;
    std::string dictionary;
    std::string format;
};

// Function-local statics: the callback captures `formats` by reference, and that reference must
// stay valid after Register returns.
const std::map<std::string, std::int32_t>& SearchFormats() {
    static const std::map<std::string, std::int32_t> formats{
        {"general", kTextFormatGeneral}, {"ini", kTextFormatIni}, {"colon", kTextFormatColon}};
    return formats;
}

const std::map<std::string, std::int32_t>& ReplaceFormats() {
    static const std::map<std::string, std::int32_t> formats{
        {"general", kTextFormatGeneral},         {"ini", kTextFormatIni},
        {"colon", kTextFormatColon},             {"dictionary1", kTextFormatDictionary1},
        {"dictionary2", kTextFormatDictionary2}, {"hotkeys", kTextFormatHotkeys}};
    return formats;
}

// Map order is alphabetical, so this is the order in which IsMember lists the choices.
std::vector<std::string> Names(const std::map<std::string, std::int32_t>& formats) {
    std::vector<std::string> names;
    for (const auto& [name, index] : formats) names.push_back(name);
    return names;
}

// Fills the names the desktop program keeps in its two file boxes. The
// formats without a dictionary of the user's get the fixed name their page
// shows instead.
void PrepareState(Context& ctx, const TextResourceOptions& options, std::int32_t format) {
    SharedState& state = ctx.state;
    state.TextResourceFormat = format;
    state.ProgramFileName = UserFileName(options.text_file);
    // Dictionary formats get their path from the app folder and the message table, and hotkeys
    // gets a fixed file in the app folder; so, for these three formats, the user's DICTIONARY
    // argument is never read.
    if (format == kTextFormatDictionary1 || format == kTextFormatDictionary2) {
        state.ComparisonFileName = ConversionDictionaryPath(state.AppDir, ctx.messages, format);
    } else if (format == kTextFormatHotkeys) {
        state.ComparisonFileName = AppPath(state.AppDir, kHotkeyPlaceholderName);
    } else {
        state.ComparisonFileName = UserFileName(options.dictionary);
    }
}

// Search and replace share this setup; `replace` picks the subcommand's name and help text and the
// larger format set.
void Register(CLI::App& app, Context& ctx, bool replace) {
    auto options = std::make_shared<TextResourceOptions>();
    const auto& formats = replace ? ReplaceFormats() : SearchFormats();
    CLI::App* sub =
        replace ? app.add_subcommand("text-replace",
                                     "Writes the translated contents of a text dictionary back into a text file "
                                     "(keeping the old file as .bak), or converts it by a fixed dictionary or "
                                     "moves its menu hotkeys into parentheses")
                : app.add_subcommand("text-search", "Extracts the texts of a text resource file into a text dictionary");
    sub->add_option("TEXTFILE", options->text_file, "the text resource file")->required();
    // Left optional for CLI11 because only some formats need it; the callback checks it.
    sub->add_option("DICTIONARY", options->dictionary,
                    replace ? "the text dictionary (not used by dictionary1, dictionary2 and hotkeys)"
                            : "the text dictionary to write");
    sub->add_option("--format", options->format, "the text resource format")
        ->required()
        ->check(CLI::IsMember(Names(formats)));
    // `formats` refers to one of the static maps above, so capturing it by reference is valid for
    // the whole run.
    sub->callback([&ctx, options, replace, &formats] {
        // The name has passed IsMember against this same map's keys, so at() finds it.
        const std::int32_t format = formats.at(options->format);
        // Every format numbered no higher than kTextFormatColon counts as one that needs the
        // user's dictionary. The comparison therefore depends on the numeric order of the format
        // constants.
        const bool uses_own_dictionary = format <= kTextFormatColon;
        if (uses_own_dictionary && options->dictionary.empty())
            throw CLI::RequiredError("DICTIONARY (for --format " + options->format + ")");
        PrepareState(ctx, *options, format);
        // Both file names are checked before any work is done. Problems are reported as a failed
        // result, and the command stops without touching the files.
        Message problems = CheckProgramInputs(ctx.state.ProgramFileName, ctx.state.ComparisonFileName, false);
        if (!problems.Empty()) {
            ctx.exit_code = ctx.Report(CommandResult::Failed(problems));
            return;
        }
        if (replace) {
            ctx.exit_code = ctx.Report(ReplaceText(ctx.state));
        } else {
            ctx.exit_code = ctx.Report(SearchText(ctx.state));
        }
    });
}

// Two registrations call one Register function; only the `replace` flag differs.
RegisterCommand reg_search([](CLI::App& app, Context& ctx) { Register(app, ctx, false); });
RegisterCommand reg_replace([](CLI::App& app, Context& ctx) { Register(app, ctx, true); });

}  // namespace
}  // namespace tralkin::cli
