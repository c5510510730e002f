#include "shell/numeric_input_box.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include "text/numeric.h"

namespace tralkin {

数字输入框::数字输入框(QObject* parent) : QObject(parent) {}

void 数字输入框::初始化(QLineEdit* 文本框, QAbstractButton* 上按钮, QAbstractButton* 下按钮, std::int32_t minimum,
                       std::int32_t maximum, std::int32_t value) {
    if (text_box_ != 文本框) {
        if (text_box_) {
            text_box_->removeEventFilter(this);
            disconnect(text_box_, nullptr, this, nullptr);
        }
        text_box_ = 文本框;
        if (text_box_) {
            text_box_->installEventFilter(this);
            // textEdited only: the value shown by 初始化 and 值 is not snapped.
            connect(text_box_, &QLineEdit::textEdited, this, [this] { TextEdited(); });
        }
    }
    if (up_ != 上按钮) {
        if (up_) disconnect(up_, nullptr, this, nullptr);
        up_ = 上按钮;
        if (up_) connect(up_, &QAbstractButton::clicked, this, [this] { Up(); });
    }
    if (down_ != 下按钮) {
        if (down_) disconnect(down_, nullptr, this, nullptr);
        down_ = 下按钮;
        if (down_) connect(down_, &QAbstractButton::clicked, this, [this] { Down(); });
    }
    minimum_ = minimum;
    maximum_ = maximum;
    value_ = value;
    ShowValue();
}

void 数字输入框::值(std::int32_t v) {
    value_ = v;
    ShowValue();
}

bool 数字输入框::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_box_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only typed characters are filtered: Delete, the arrows and the
        // shortcuts without text pass. Backspace is a character and is dropped.
        // Enter, Esc and Tab belong to the dialog (default button, cancel,
        // next control), which sees them before any box does.
        switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        if (text.isEmpty()) return false;
        for (QChar c : text)
            if (c < u'0' || c > u'9') return true;
    }
    return QObject::eventFilter(watched, event);
}

void 数字输入框::TextEdited() {
    if (!text_box_) return;
    std::int32_t v = NumericInt32(text_box_->text().toStdU16String());
    // Maximum first, then minimum: with an inverted range the minimum wins.
    if (v > maximum_) v = maximum_;
    if (v < minimum_) v = minimum_;
    value_ = v;
    Refresh();
}

void 数字输入框::Up() {
    if (value_ < maximum_) ++value_;
    Refresh();
}

void 数字输入框::Down() {
    if (value_ > minimum_) --value_;
    Refresh();
}

void 数字输入框::ShowValue() {
    if (text_box_) text_box_->setText(QString::number(value_));
}

void 数字输入框::Refresh() {
    if (!text_box_) return;
    ShowValue();
    text_box_->setCursorPosition(text_box_->text().size());
    text_box_->setFocus();
}

}  // namespace tralkin
