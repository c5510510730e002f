// 设置 (settings): the scanners' length limits and the external editor.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "shell/numeric_input_box.h"

class QLineEdit;
class QToolButton;

namespace tralkin {

struct AppContext;
class MessageBoxes;

class 设置 : public QDialog {  // settings dialog
public:
    // Reads the settings file afresh and applies the language's font.
    设置(AppContext& context, MessageBoxes& boxes, QWidget* owner);

    // The boxes in the order of the fields (ASCII min/max, Unicode, VB, Delphi).
    [[nodiscard]] 数字输入框& Box(int field) { return *boxes_numeric_.at(field); }
    [[nodiscard]] QLineEdit* EditorPath() const { return editor_path_; }

    void accept() override;  // 确定 (OK): writes the nine settings, then closes

private:
    void ReadDialogSettings();
    void CollectDialogSettings();
    [[nodiscard]] bool SaveDialogSettings();
    void BrowseEditor();

    AppContext& context_;
    MessageBoxes& message_boxes_;
    std::array<std::int32_t, 8> numbers_{};
    QString UserDefineEditor_;
    std::array<数字输入框*, 8> boxes_numeric_{};
    std::array<QLineEdit*, 8> text_boxes_{};
    std::array<QToolButton*, 8> up_{};
    std::array<QToolButton*, 8> down_{};
    QLineEdit* editor_path_ = nullptr;  // 编辑器路径 (editor path)
};

// The settings keys of the dialog's eight numbers, in the order of its fields.
extern const std::array<const char16_t*, 8> kDialogNumberKeys;

}  // namespace tralkin
