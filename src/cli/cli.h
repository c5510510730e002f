// The command-line frame: settings loaded as in the desktop program, one
// place that prints a command's result and turns it into the exit code.
// Each subcommand lives in its own file and registers itself:
//
//   static tralkin::cli::RegisterCommand reg([](CLI::App& app, tralkin::cli::Context& ctx) {
//       auto* sub = app.add_subcommand("scan", "...");
//       ... options bound to static/heap storage ...
//       sub->callback([&ctx] { ctx.exit_code = ctx.Report(SearchAscii(...)); });
//   });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "config/messages.h"
#include "config/settings.h"
#include "core/command.h"
#include "core/input_checks.h"

namespace tralkin::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

class Context;

// Answers questions with --yes, else with the question's default; prints the question.
class CliEnvironment : public Environment {
public:
    explicit CliEnvironment(const Context& ctx) : ctx_(ctx) {}
    bool Ask(const Message& question, bool default_answer) const override;

private:
    const Context& ctx_;
};

class Context {
public:
    SharedState state;
    MessageTable messages;
    bool yes = false;               // --yes: answer OK to every question
    std::string codepage_override;  // --codepage
    int exit_code = kExitOk;

    // Loads settings and the message table from AppDir (after options are parsed;
    // the frame calls it before any subcommand callback runs). Throws, its
    // text rendered, std::runtime_error when the settings file is missing or
    // cannot be read (exit code 1), else CLI::ValidationError for an unknown
    // --codepage.
    void Init();
    [[nodiscard]] const Environment& Env() const { return env_; }
    // Message text in the current language (English file when present; the
    // number where the table has no text).
    [[nodiscard]] std::string Render(const Message& message) const;
    // Prints the result's message (stdout when ok, stderr otherwise), then
    // each count that was counted on a line of its own ("entries written: 12",
    // "entries read: ", "entries verified: ", "entries translated: "), and
    // returns the exit code.
    int Report(const CommandResult& result) const;

private:
    CliEnvironment env_{*this};
};

// The string kinds' command-line names, from the kind table: as a list for
// a CLI11 check, and as text for help ("vb, unicode, ascii or delphi").
[[nodiscard]] std::vector<std::string> KindNameList();
[[nodiscard]] std::string KindNames();

using Registrar = std::function<void(CLI::App&, Context&)>;
struct RegisterCommand {
    explicit RegisterCommand(Registrar registrar);
};
// Every registrar so far, in registration order.
const std::vector<Registrar>& RegisteredCommands();

// The whole program: parses `argv`, runs Init and the chosen subcommand, and
// answers the exit code (kExitUsage for any command-line error).
int RunCli(int argc, const char* const* argv);

}  // namespace tralkin::cli
