// tralkin: the desktop program.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "shell/app_context.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/qt_shell.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(tralkin::ProgramTitle());

    tralkin::AppContext context(tralkin::AppDir());
    // Settings, language and message table, version text: start-up steps 1-5.
    tralkin::QtMessageBoxes boxes;
    if (!tralkin::StartApplication(context, boxes)) return 1;
    tralkin::SetFileDialogProgramFolder(QString::fromStdU16String(context.state.AppDir.u16string()));

    tralkin::QtShell shell;
    tralkin::MainWindow window(context, boxes, shell);
    boxes.SetOwner(&window);
    window.Start();  // language menu and captions, then page 7
    window.show();

    // scripts/screenshots.sh: save the window as a PNG once it is drawn, then quit.
    const QString screenshot = qEnvironmentVariable("TRALKIN_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(1500, &window, [&window, screenshot] {
            if (!window.grab().save(screenshot, "PNG", 9)) qWarning("cannot save %s", qPrintable(screenshot));
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
