// 关于对话框 (about dialog): the program's title and version with the maker's
// home page and support address as clickable labels.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace tralkin {

class 关于对话框 : public QDialog {  // about dialog
public:
    // `open_address` opens an address through the shell; an empty address
    // hides its label.
    关于对话框(QString version_text, QString home_page, QString support_mail,
              std::function<void(const QString&)> open_address, QWidget* owner);

    // 显示 (show): modal, owned by `owner`, with its icon.
    void 显示(QWidget* owner);

    [[nodiscard]] QLabel* SoftInfo() const { return soft_info_; }

private:
    QString version_text_;
    QLabel* soft_info_ = nullptr;
};

// The mail-link form of an address ("mailto:" added when missing).
[[nodiscard]] QString MailLink(const QString& address);

}  // namespace tralkin
