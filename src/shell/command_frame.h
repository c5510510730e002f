// What a command running off the user-interface thread needs from the window:
// questions answered on the UI thread, progress shown there.
#pragma once

#include <QObject>
#include <functional>

#include "config/settings.h"
#include "core/command.h"

namespace tralkin {

class MessageBoxes;
class MessageTable;

class GuiEnvironment : public Environment {
public:
    // `ui` lives on the user-interface thread; questions and progress are
    // handed to it.
    GuiEnvironment(QObject* ui, MessageBoxes& boxes, const MessageTable& messages,
                   std::function<void(double)> progress);
    // Blocks the calling worker until the user has answered on the UI thread.
    bool Ask(const Message& question, bool default_answer) const override;
    void Progress(double fraction) const override;

private:
    QObject* ui_;
    MessageBoxes& boxes_;
    const MessageTable& messages_;
    std::function<void(double)> progress_;
};

// How a page's command runs inside the frame.
struct CommandSpec {
    enum class Check { kNone, kProgram, kComparison };
    Check check = Check::kNone;
    bool check_argument = false;  // checkComparison or withDictionary
    // Quick commands that talk to the desktop (edit, test) stay on the UI thread.
    bool off_thread = true;
    // Restore and test without their file end where they are.
    bool move_on_failure = true;
    // Restore and test show their message once the page is enabled again;
    // every other command shows it while its page is still disabled.
    bool message_after_enable = false;
    std::function<CommandResult(const Environment&)> run;
    // On the UI thread, after the message and before the page is enabled.
    std::function<void(const CommandResult&)> after;
    // On the UI thread when the input check answered false.
    std::function<void()> check_failed;
};

// A command that runs off the UI thread on a copy of what it reads, taken now
// on the UI thread; the frame stores what it hands back.
using SnapshotRun = std::function<CommandResult(const CommandState& snapshot, const Environment& env)>;
[[nodiscard]] CommandSpec SnapshotCommand(const SharedState& state, CommandSpec::Check check, bool check_argument,
                                          SnapshotRun run);

}  // namespace tralkin
