#include "shell/message_boxes.h"

#include <QMessageBox>

namespace tralkin {

QString ProgramTitle() { return QStringLiteral("Tralkin"); }

std::unique_ptr<QMessageBox> BuildMessageBox(QWidget* owner, const QString& text, const QString& title,
                                             bool question) {
    // Plain boxes like the Delphi layout's: no icon, the program's title by default.
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title.isEmpty() ? ProgramTitle() : title, text,
                                             QMessageBox::NoButton, owner);
    if (question) {
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // The questions guard long or risky runs: Enter alone must not start them.
        box->setDefaultButton(QMessageBox::Cancel);
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    return box;
}

void QtMessageBoxes::Show(const QString& text, const QString& title) {
    BuildMessageBox(owner_, text, title, false)->exec();
}

bool QtMessageBoxes::Ask(const QString& text, const QString& title) {
    return BuildMessageBox(owner_, text, title, true)->exec() == QMessageBox::Ok;
}

}  // namespace tralkin
