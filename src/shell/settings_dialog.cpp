/*
 * Edits the minimum and maximum string lengths of the four string kinds and the user's editor
 * path, kept in the Tralkin/Normal section of the settings file. The constructor lays out eight
 * numeric fields in a two-column grid and an editor row below them. It then reads the settings
 * afresh and binds each text box and its arrow buttons to a numeric input bounded 1 to 2048. OK
 * collects the boxes and writes every key; a failed write shows its reason and keeps the dialog
 * open. kDialogNumberKeys, kFields and numbers_ are all indexed by the same i, so their orders
 * must match.
 */
#include "shell/settings_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "config/ini.h"
#include "text/numeric.h"
#include "shell/app_context.h"
#include "shell/file_dialogs.h"
#include "shell/language.h"
#include "shell/message_boxes.h"

namespace tralkin {

// Keys alternate minimum and maximum per kind, in the same order as kFields.
const std::array<const char16_t*, 8> kDialogNumberKeys = {
    u"ASCIIMinLen", u"ASCIIMaxLen",     u"UniCodeMinLen",   u"UniCodeMaxLen",
    u"VBStrMinLen", u"VBStrMaxLen",     u"DelphiStrMinLen", u"DelphiStrMaxLen",
};

namespace {

constexpr std::int32_t kBoxMinimum = 1;
constexpr std::int32_t kBoxMaximum = 2048;

struct FieldLayout {
    const char* caption;
    // Numbers minimums 0 to 3 and maximums 5 to 8, so a control's name differs from its field
    // index; field 1 (ASCII Max), for example, is named t5, cu5 and cd5.
    int control;  // the number of t/cu/cd
    const char16_t* start_default;  // shown when the key is missing: what start-up uses
};
constexpr std::array<FieldLayout, 8> kFields = {{
    {"ASCII Min:", 0, u"2"}, {"ASCII Max:", 5, u"512"},
    {"UniCode Min:", 1, u"1"}, {"UniCode Max:", 6, u"256"},
    {"VBStr Min:", 2, u"2"}, {"VBStr Max:", 7, u"512"},
    {"Delphi Min:", 3, u"2"}, {"Delphi Max:", 8, u"512"},
}};

}  // namespace

设置::设置(AppContext& context, MessageBoxes& boxes, QWidget* owner)
    : QDialog(owner), context_(context), message_boxes_(boxes) {
    setObjectName(QStringLiteral("设置"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const FieldLayout& f = kFields[i];
        // Two fields per grid row, four columns each: field 3 (UniCode Max) lands in row 1 at
        // column 4. Rows 0 to 3 hold the fields, leaving row 4 for the editor.
        const int row = static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 4;
        auto* label = new QLabel(QString::fromLatin1(f.caption), this);
        label->setObjectName(QStringLiteral("l"));
        text_boxes_[i] = new QLineEdit(this);
        text_boxes_[i]->setObjectName(QStringLiteral("t%1").arg(f.control));
        text_boxes_[i]->setMaximumWidth(70);
        up_[i] = new QToolButton(this);
        up_[i]->setObjectName(QStringLiteral("cu%1").arg(f.control));
        up_[i]->setArrowType(Qt::UpArrow);
        down_[i] = new QToolButton(this);
        down_[i]->setObjectName(QStringLiteral("cd%1").arg(f.control));
        down_[i]->setArrowType(Qt::DownArrow);
        // Created here but bound to its text box and buttons only after the settings are read, at
        // the end of the constructor.
        boxes_numeric_[i] = new 数字输入框(this);
        grid->addWidget(label, row, column);
        grid->addWidget(text_boxes_[i], row, column + 1);
        grid->addWidget(up_[i], row, column + 2);
        grid->addWidget(down_[i], row, column + 3);
    }
    auto* editor_label = new QLabel(QStringLiteral("Editor:"), this);
    editor_path_ = new QLineEdit(this);
    editor_path_->setObjectName(QStringLiteral("编辑器路径"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("浏览"));
    // Keeps the browse button from becoming the default when it has focus, so Enter still goes to
    // OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { BrowseEditor(); });
    grid->addWidget(editor_label, 4, 0);
    grid->addWidget(editor_path_, 4, 1, 1, 6);
    grid->addWidget(browse, 4, 7);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("确定"));
    ok->setDefault(true);  // Enter anywhere in the dialog
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("取消"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc does the same
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Opening: the language's font (the dialog has no caption numbers), then
    // the settings read afresh.
    ApplyLanguage(this, context_.state, context_.ini);
    // Must come before the numeric boxes are set up, because their starting values come from
    // numbers_.
    ReadDialogSettings();
    for (std::size_t i = 0; i < kFields.size(); ++i)
        boxes_numeric_[i]->初始化(text_boxes_[i], up_[i], down_[i], kBoxMinimum, kBoxMaximum, numbers_[i]);
    editor_path_->setText(UserDefineEditor_);
}

void 设置::ReadDialogSettings() {
    IniModule& ini = context_.ini;
    ini.SelectIniFile(u"Tralkin", u"Normal");
    for (std::size_t i = 0; i < kDialogNumberKeys.size(); ++i)
        numbers_[i] = NumericInt32(ini.ReadIniValue(kDialogNumberKeys[i], kFields[i].start_default));
    UserDefineEditor_ = QString::fromStdU16String(ini.ReadIniValue(u"UserDefineEditor", u""));
}

void 设置::CollectDialogSettings() {
    // Takes each numeric box's value rather than its raw text, so the numbers written are the ones
    // the boxes hold.
    for (std::size_t i = 0; i < boxes_numeric_.size(); ++i) numbers_[i] = boxes_numeric_[i]->值();
    UserDefineEditor_ = editor_path_->text();
}

bool 设置::SaveDialogSettings() {
    CollectDialogSettings();
    IniModule& ini = context_.ini;
    // Selected again before writing, as when reading, so the keys go to Tralkin/Normal whichever
    // section the shared ini module last had.
    ini.SelectIniFile(u"Tralkin", u"Normal");
    // The first failing write ends the loop; keys written before it stay written.
    try {
        for (std::size_t i = 0; i < kDialogNumberKeys.size(); ++i)
            ini.WriteIniValue(kDialogNumberKeys[i], QString::number(numbers_[i]).toStdU16String());
        ini.WriteIniValue(u"UserDefineEditor", UserDefineEditor_.toStdU16String());
    } catch (const IniWriteError& e) {
        const QString reason = QString::fromStdU16String(context_.messages.Render(e.Reason()));
        // Shows the error's fixed description on the first line and its rendered reason below it.
        message_boxes_.Show(QStringLiteral("%1\n%2").arg(QString::fromUtf8(IniWriteError::Description()), reason));
        return false;
    }
    return true;
}

void 设置::accept() {
    // A settings file that cannot be written keeps the dialog open, so
    // nothing typed is lost and Cancel stays possible.
    if (SaveDialogSettings()) QDialog::accept();
}

void 设置::BrowseEditor() {
    FileDialogArgs args;
    // Editors on this platform seldom end in .exe, so every file is offered too.
    args.filter = QStringLiteral("EXE File(*.exe)|*.exe|All files|*");
    // Starts on the first filter pair, the EXE filter.
    args.filter_index = 1;
    args.owner = this;
    args.flags = kOfnExplorer;
    args.file_must_exist = true;
    // Cancelled: empty, which means the desktop's default editor.
    editor_path_->setText(ShowOpenDialog(args) ? args.file.value(0) : QString());
}

}  // namespace tralkin
