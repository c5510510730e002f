/*
 * Builds the about dialog in its constructor and fills its version label only when 显示 runs. The
 * home-page and support rows are rich-text links; activating one calls the supplied open_address
 * with the stored target, not the clicked href. MailLink turns the support address into a mailto
 * target, while the shown text drops any mailto prefix.
 */
#include "shell/about_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tralkin {

QString MailLink(const QString& address) {
    // An empty address stays empty so its row is hidden; an existing prefix in any letter case is
    // returned unchanged.
    if (address.isEmpty() || address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return address;
    return QStringLiteral("mailto:") + address;
}

关于对话框::关于对话框(QString version_text, QString home_page, QString support_mail,
                      std::function<void(const QString&)> open_address, QWidget* owner)
    : QDialog(owner), version_text_(std::move(version_text)) {
    setObjectName(QStringLiteral("关于对话框"));
    setWindowTitle(QStringLiteral("About"));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);

    soft_info_ = new QLabel(frame);
    soft_info_->setObjectName(QStringLiteral("SoftInfo"));
    grid->addWidget(soft_info_, 0, 0, 1, 2);

    auto add_link = [&](int row, const char* label_name, const char* caption, const char* link_name,
                        const QString& shown, const QString& target) {
        auto* label = new QLabel(QString::fromLatin1(caption), frame);
        label->setObjectName(QString::fromLatin1(label_name));
        auto* link = new QLabel(frame);
        link->setObjectName(QString::fromLatin1(link_name));
        link->setTextFormat(Qt::RichText);
        // Both href and text are HTML-escaped so an ampersand or angle bracket in an address shows
        // as written instead of breaking the anchor.
        link->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown.toHtmlEscaped()));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // The lambda holds its own copies of open_address and target, so they outlive the
        // constructor; an empty callback makes the click do nothing.
        connect(link, &QLabel::linkActivated, this, [open_address, target](const QString&) {
            if (open_address) open_address(target);
        });
        grid->addWidget(label, row, 0);
        grid->addWidget(link, row, 1);
        // An empty target hides both the caption and the link, leaving that grid row blank.
        label->setVisible(!target.isEmpty());
        link->setVisible(!target.isEmpty());
    };
    add_link(1, "Label2", "HomePage:", "gHomePage", home_page, home_page);
    QString mail_shown = support_mail;
    // mid(7) drops the seven characters of "mailto:", so the row shows the bare address while the
    // link keeps the prefix.
    if (mail_shown.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) mail_shown = mail_shown.mid(7);
    add_link(2, "Label4", "Support:", "gSupport", mail_shown, MailLink(support_mail));

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("gOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void 关于对话框::显示(QWidget* owner) {
    // The version text is set on each show, not in the constructor.
    soft_info_->setText(version_text_);
    if (owner) setWindowIcon(owner->windowIcon());
    setModal(true);
    exec();
}

}  // namespace tralkin
