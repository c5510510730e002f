#include "shell/command_frame.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "config/messages.h"
#include "shell/message_boxes.h"

namespace tralkin {

GuiEnvironment::GuiEnvironment(QObject* ui, MessageBoxes& boxes, const MessageTable& messages,
                               std::function<void(double)> progress)
    : ui_(ui), boxes_(boxes), messages_(messages), progress_(std::move(progress)) {}

bool GuiEnvironment::Ask(const Message& question, bool default_answer) const {
    const QString text = QString::fromStdU16String(messages_.Render(question));
    if (QThread::currentThread() == ui_->thread()) return boxes_.Ask(text);
    bool answer = default_answer;
    QMetaObject::invokeMethod(
        ui_, [&] { answer = boxes_.Ask(text); }, Qt::BlockingQueuedConnection);
    return answer;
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
    spec.run = [run = std::move(run), snapshot = CommandState(state)](const Environment& env) {
        return run(snapshot, env);
    };
    return spec;
}

}  // namespace tralkin
