// What a command running off the user-interface thread needs from the window:
// questions answered on the UI thread, progress shown there, and whether the
// user asked to stop it.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "config/settings.h"
#include "core/command.h"

namespace tralkin {

class MessageBoxes;
class MessageTable;

// Asked when the window is closed while a command runs: stop it and close?
inline constexpr int kMsgStopCommandOnClose = 80087;

class GuiEnvironment : public Environment {
public:
    // `ui` lives on the user-interface thread; questions and progress are
    // handed to it.
    GuiEnvironment(QObject* ui, MessageBoxes& boxes, const MessageTable& messages,
                   std::function<void(double)> progress);
    // From a worker: waits until the user has answered on the UI thread. Once
    // the command is cancelled every question, also one already waiting for
    // its box, is answered Cancel at once and no box is shown.
    bool Ask(const Message& question, bool default_answer) const override;
    void Progress(double fraction) const override;
    [[nodiscard]] bool Cancelled() const override { return cancelled_; }

    // On the UI thread: the user asked to stop the command that runs.
    void Cancel();
    // On the UI thread before a command starts.
    void Reset() { cancelled_ = false; }

private:
    QObject* ui_;
    MessageBoxes& boxes_;
    const MessageTable& messages_;
    std::function<void(double)> progress_;
    // A worker waiting for an answer wakes on the answer or on Cancel.
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    std::atomic<bool> cancelled_ = false;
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
