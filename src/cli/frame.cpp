/*
 * Implements the command-line frame: registrars collected during static initialisation are run
 * against one CLI11 app, which also gets the global --codepage, --yes and --version options. Once
 * parsing completes, Context::Init loads settings and messages, and then the chosen subcommand's
 * callback runs. That callback stores an exit code obtained from Report, and RunCli returns it.
 * CliEnvironment answers questions without reading input, using only --yes and each question's
 * default.
 */
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "cli/cli.h"
#include "config/ini.h"
#include "config/startup.h"
#include "extract/string_kinds.h"
#include "text/unicode.h"

namespace tralkin::cli {

namespace {

// Function-local so that registrars in other files can run during static
// initialisation in any order.
std::vector<Registrar>& Registry() {
    static std::vector<Registrar> registry;
    return registry;
}

// A negative count means not counted and prints nothing. Zero still prints a line.
void PrintCount(std::ostream& out, const char* label, std::int64_t count) {
    if (count >= 0) out << label << ": " << count << '\n';
}

}  // namespace

RegisterCommand::RegisterCommand(Registrar registrar) { Registry().push_back(std::move(registrar)); }

const std::vector<Registrar>& RegisteredCommands() { return Registry(); }

std::vector<std::string> KindNameList() {
    std::vector<std::string> names;
    for (const StringKindRow& row : StringKinds()) names.emplace_back(row.name);
    return names;
}

std::string KindNames() {
    const std::vector<std::string> names = KindNameList();
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

bool CliEnvironment::Ask(const Message& question, bool default_answer) const {
    const bool answer = ctx_.yes ? true : default_answer;
    // The question and its answer go to stderr, which leaves stdout for results.
    std::cerr << ctx_.Render(question) << '\n' << (answer ? "-> OK" : "-> Cancel") << '\n';
    return answer;
}

void Context::Init() {
    state.AppDir = AppDir();
    // The INI module is built with the code page CodePageOrLocaleDefault gives for an empty name,
    // before StartUp sees the --codepage override.
    IniModule ini(state.AppDir, CodePageOrLocaleDefault(""));
    ini.SetUserDir(UserConfigDir());
    StartupOptions options;
    options.code_page = codepage_override;
    // The console speaks English whatever the desktop program's language is.
    options.language = u"English";
    // StartUp's status is held until the settings check below. A missing settings file is
    // therefore reported ahead of an unknown code page.
    Status status = StartUp(state, ini, messages, options);
    // Without its settings no scan would find anything: nothing runs.
    if (Status settings = CheckSettingsFile(ini); !settings.ok()) throw std::runtime_error(Render(settings.message));
    // CLI::ValidationError is a CLI::ParseError, so RunCli turns it into kExitUsage. The
    // runtime_error above becomes kExitFailed instead.
    if (!status.ok()) throw CLI::ValidationError("--codepage", Render(status.message));
}

std::string Context::Render(const Message& message) const { return ToUtf8(messages.Render(message)); }

int Context::Report(const CommandResult& result) const {
    std::ostream& out = result.ok ? std::cout : std::cerr;
    const std::string text = Render(result.message);
    // An empty rendered message prints nothing. A newline is added only when the text lacks one.
    if (!text.empty()) {
        out << text;
        if (text.back() != '\n') out << '\n';
    }
    PrintCount(out, "entries written", result.entries_written);
    PrintCount(out, "entries read", result.entries_read);
    PrintCount(out, "entries verified", result.entries_verified);
    PrintCount(out, "entries translated", result.entries_translated);
    // Unlike the other counts, this one prints only when it is above zero.
    if (result.entries_bad_position > 0) PrintCount(out, "entries skipped (position not a plain offset)", result.entries_bad_position);
    out.flush();
    return result.ok ? kExitOk : kExitFailed;
}

int RunCli(int argc, const char* const* argv) {
    Context ctx;
    CLI::App app{"Tralkin: localizes program files without their source", "tralkin-cli"};
    app.set_version_flag("--version", ToUtf8(VersionText()));
    app.add_option("--codepage", ctx.codepage_override,
                   "code page of text files (Windows number or ICU name); overrides the \"CodePage\" setting");
    app.add_flag("--yes", ctx.yes, "answer OK to every question");
    // Zero or one subcommand is accepted. The zero case is handled after parsing by printing help.
    app.require_subcommand(0, 1);
    for (const Registrar& registrar : Registry()) registrar(app, ctx);
    // Init runs inside app.parse, so its exceptions reach the catch blocks below.
    app.parse_complete_callback([&ctx] { ctx.Init(); });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints help, the version or the error and returns a code. --help and --version
        // give 0 and map to kExitOk; every other parse error maps to kExitUsage.
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "tralkin-cli: " << e.what() << '\n';
        return kExitFailed;
    }
    // With no subcommand, Init has still run. Help goes to stderr with the usage code.
    if (app.get_subcommands().empty()) {
        std::cerr << app.help();
        return kExitUsage;
    }
    // The exit code stays kExitOk unless a subcommand callback set it.
    return ctx.exit_code;
}

}  // namespace tralkin::cli
