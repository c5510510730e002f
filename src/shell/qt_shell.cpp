/*
 * Implements the desktop shell on Qt. Start launches a program detached, with its arguments and
 * working folder. OpenDocument hands a file or address to the desktop's default handler. Each
 * failure comes back as a Status with a message number and, where a launch was tried, the quoted
 * request program.
 */
#include "shell/qt_shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

namespace {

QString PathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

bool IsAddress(const QString& text) {
    return text.contains(QLatin1String("://")) || text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

}  // namespace

Status QtShell::Start(const LaunchRequest& request) {
    const QString program = PathText(request.program);
    // An empty path fails here, before QProcess is asked to start anything.
    if (program.isEmpty()) return Status::Fail(kMsgNoProgramToStart);
    QStringList args;
    for (const std::string& a : request.arguments) args << QString::fromStdString(a);
    if (!QProcess::startDetached(program, args, PathText(request.working_folder)))
        return Status::Fail(kMsgProcessNotCreated, {Quoted(request.program)});
    return Status::Ok();
}

Status QtShell::OpenDocument(const LaunchRequest& request) {
    const QString target = PathText(request.program);
    // Text containing "://" or starting with "mailto:" in any case is passed as a URL; anything
    // else is treated as a local file path.
    const QUrl url = IsAddress(target) ? QUrl(target) : QUrl::fromLocalFile(target);
    if (!QDesktopServices::openUrl(url)) return Status::Fail(kMsgCannotOpenDocument, {Quoted(request.program)});
    return Status::Ok();
}

}  // namespace tralkin
