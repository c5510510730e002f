#include "shell/message_boxes.h"

#include <QMessageBox>

namespace tralkin {

QString ProgramTitle() { return QStringLiteral("Tralkin"); }

void QtMessageBoxes::Show(const QString& text, const QString& title) {
    QMessageBox::information(owner_, title.isEmpty() ? ProgramTitle() : title, text, QMessageBox::Ok);
}

bool QtMessageBoxes::Ask(const QString& text, const QString& title) {
    return QMessageBox::question(owner_, title.isEmpty() ? ProgramTitle() : title, text,
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace tralkin
