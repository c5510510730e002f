/*
 * Connects commands running on a worker thread to the UI. GuiEnvironment shows questions in
 * message boxes and posts progress to the UI object's thread. Ask and Cancel share a mutex, a
 * cancel flag and a condition variable. SnapshotCommand wraps a run function so that it works on a
 * copy of the state taken when the spec is built.
 */
#include "shell/command_frame.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <memory>

#include "config/messages.h"
#include "shell/message_boxes.h"

namespace tralkin {

GuiEnvironment::GuiEnvironment(QObject* ui, MessageBoxes& boxes, const MessageTable& messages,
                               std::function<void(double)> progress)
    : ui_(ui), boxes_(boxes), messages_(messages), progress_(std::move(progress)) {}

bool GuiEnvironment::Ask(const Message& question, bool default_answer) const {
    if (Cancelled()) return false;
    const QString text = QString::fromStdU16String(messages_.Render(question));
    // On the UI thread the box is shown directly, since the wait below would block the very thread
    // that has to run the queued call.
    if (QThread::currentThread() == ui_->thread()) return boxes_.Ask(text);
    // The worker does not block the UI thread's queue while it waits: a close
    // of the window can still be handled, and its Cancel wakes the worker.
    struct Pending {
        bool done = false;
        bool answer = false;
    };
    auto pending = std::make_shared<Pending>();
    const bool posted = QMetaObject::invokeMethod(
        ui_,
        [this, pending, text] {
            {
                const std::lock_guard lock(mutex_);
                // Skips the box when the worker has already stopped waiting or the run was
                // cancelled before this queued call ran.
                if (pending->done || Cancelled()) return;
            }
            const bool answer = boxes_.Ask(text);
            const std::lock_guard lock(mutex_);
            pending->done = true;
            pending->answer = answer;
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    // When posting fails, the caller's default answer is returned without any box.
    if (!posted) return default_answer;
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return pending->done || Cancelled(); });
    pending->done = true;  // a box not shown yet never will be
    // A cancel that arrives while the box is open overrides the answer, so the result is false
    // even if the user agreed.
    return pending->answer && !Cancelled();
}

void GuiEnvironment::Cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    answered_.notify_all();
}

void GuiEnvironment::Progress(double fraction) const {
    if (!progress_) return;
    auto report = progress_;
    QMetaObject::invokeMethod(ui_, [report, fraction] { report(fraction); }, Qt::QueuedConnection);
}

CommandSpec SnapshotCommand(const SharedState& state, CommandSpec::Check check, bool check_argument,
                            SnapshotRun run) {
    CommandSpec spec;
    spec.check = check;
    spec.check_argument = check_argument;
    // The state is copied here, so later changes to SharedState do not reach a command that is
    // already built.
    spec.run = [run = std::move(run), snapshot = CommandState(state)](const Environment& env) {
        return run(snapshot, env);
    };
    return spec;
}

}  // namespace tralkin
