// 数字输入框 (numeric input box): turns a text box and two buttons into a
// spin box with a range. The owner keeps the three controls; this class only
// handles their events.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class QLineEdit;
class QAbstractButton;

namespace tralkin {

class 数字输入框 : public QObject {  // numeric input box
public:
    explicit 数字输入框(QObject* parent = nullptr);

    // 初始化 (initialize): binds the controls and stores the three numbers
    // unchanged; the value is not clamped.
    void 初始化(QLineEdit* 文本框, QAbstractButton* 上按钮, QAbstractButton* 下按钮, std::int32_t minimum,
               std::int32_t maximum, std::int32_t value);
    // 值 (value).
    [[nodiscard]] std::int32_t 值() const { return value_; }
    void 值(std::int32_t v);

    [[nodiscard]] std::int32_t Minimum() const { return minimum_; }
    [[nodiscard]] std::int32_t Maximum() const { return maximum_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextEdited();
    void Up();
    void Down();
    void Refresh();
    void ShowValue();

    QPointer<QLineEdit> text_box_;
    QPointer<QAbstractButton> up_;
    QPointer<QAbstractButton> down_;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 0;
    std::int32_t value_ = 0;
};

}  // namespace tralkin
