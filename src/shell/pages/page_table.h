// The page table: one row per page of the main window, saying where its file
// boxes stand, which menu item brings it to the front, which lists and check
// boxes it holds and what its command buttons run. The window builds its
// pages and page menus from the rows and keeps what the pages share (file
// boxes, input checks, the command frame); each page's row lives in its own
// file beside this one. The search pages are made from the string-kind rows
// (extract/string_kinds.h): page number, proposed suffix and search function
// come from the kind's row, only captions and control names from the page's.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "config/settings.h"
#include "extract/string_kinds.h"
#include "shell/command_frame.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace tralkin {

class MainWindow;
struct ReplaceOptions;

// A control's name and its caption (or list) number.
struct NamedControl {
    const char* name = nullptr;  // nullptr: the page has no such control
    int tag = 0;
};

// One file box of a page with its label and browse button.
struct FileRow {
    int label = -1;      // the index of its label among the labels `l`; -1: no such box
    int label_tag = 0;
    int button_tag = 0;  // the browse button's caption
};

struct PageLayout {
    FileRow program;     // 程序文件名 (program file name) with 浏览程序文件名
    FileRow comparison;  // 对照文件名 (comparison file name) with 选择对照文件
    FileRow dictionary;  // 字典文件名 (dictionary file name) with 选择字典文件
    bool test_file = false;  // 测试文件名 (test file name)
    // Its command writes a new comparison file: the choose button asks where to save it.
    bool new_comparison = false;
    // The program box names a text resource file, the comparison box its dictionary.
    bool text_resources = false;
};

// The menu item that brings a page to the front.
struct PageMenuItem {
    const char* name = nullptr;      // object name
    int tag = 0;                     // caption number
    const char* shortcut = nullptr;
    const char* menu = nullptr;      // object name of its menu
    int place = 0;                   // its place in that menu, separators counted
};

// Adds a page's controls to its frame, a row each; every control carries its
// name, its page number and its caption number.
class PageForm {
public:
    PageForm(QGroupBox* frame, int page, QGridLayout* grid);

    QWidget* Name(QWidget* control, const char* name) const;
    // In the first column of the row being filled; the caller fills the rest
    // of it and moves on with NextRow.
    QLabel* Label(const char* name, int tag);
    // An option in a row of its own.
    QComboBox* List(const char* name, int tag);
    QCheckBox* CheckBox(const char* name, int tag);

    [[nodiscard]] QGroupBox* Frame() const { return frame_; }
    [[nodiscard]] int Page() const { return page_; }
    [[nodiscard]] QGridLayout* Grid() const { return grid_; }
    [[nodiscard]] int Row() const { return row_; }  // the row being filled
    void NextRow() { ++row_; }

private:
    template <typename Control>
    Control* Option(const char* name, int tag);

    QGroupBox* frame_;
    int page_;
    QGridLayout* grid_;
    int row_ = 0;
};

// The pages' lists and check boxes that commands, other pages and the window
// read; each page's option builder sets its own.
struct PageOptions {
    // A search page's, by the number of its string kind.
    struct Search {
        QComboBox* mode = nullptr;     // its search-mode list
        QCheckBox* overlap = nullptr;  // its "exclude overlapping items" box; none on some pages
        bool unrestricted = false;     // the scan's unrestricted flag, on the pages whose list sets one
    };
    std::vector<Search> search = std::vector<Search>(StringKinds().size());

    QComboBox* replace_kind = nullptr;     // 替换方式 (replace method): one item a string kind
    QCheckBox* pad_with_spaces = nullptr;  // 补足方式 (padding method)
    QComboBox* decision_kind = nullptr;    // 替换判断方式 (replace decision): one item a string kind
    bool measure_fit_in_bytes = false;     // MeasureFitInBytes, from 替换判断方式
    std::array<QComboBox*, kPageCount> split_method{};  // 分割方式 (split method), members 3 and 4
    QComboBox* clear_method = nullptr;     // 清除方式 (clear method)
    std::array<QComboBox*, kPageCount> text_format{};   // 文本资源格式 (text resource format), members 9 and 10
    QComboBox* convert_format = nullptr;   // 转换格式 (convert format)
};

// The page's lists and check boxes, added below its file boxes.
using OptionBuilder = std::function<void(PageForm& form, MainWindow& window)>;
// What a command button runs, built on the UI thread when it is clicked.
using PageCommand = std::function<CommandSpec(MainWindow& window)>;

struct PageButton {
    NamedControl control;
    PageCommand command;
};

struct PageRow {
    int page = -1;
    const StringKindRow* kind = nullptr;  // a search page's string kind
    PageLayout layout;
    PageMenuItem menu;
    OptionBuilder options;  // none: the page has only file boxes
    std::vector<PageButton> buttons;
};

// Every page, indexed by its number.
[[nodiscard]] const std::array<PageRow, kPageCount>& PageTable();

// What a search page adds to its kind's row: its own layout, menu item and
// control names, and how its list sets the scan's mode.
struct SearchPageRow {
    StringKind kind = StringKind::kVB;
    PageLayout layout;
    PageMenuItem menu;
    NamedControl button;
    NamedControl mode_list;
    NamedControl overlap;
    // The list's click sets the scan's unrestricted flag (any item but the
    // first), which the scan reads as its mode; otherwise the mode is the
    // list position.
    bool mode_is_flag = false;
    // The overlap box is usable only in the pointer-driven modes (position 1 on).
    bool overlap_needs_pointers = false;
};
[[nodiscard]] PageRow SearchPage(const SearchPageRow& page);

// Shared by the pages that hold the same kind of option.
// 分割方式 (split method): its position is the shared SplitMethod.
void SplitMethodList(PageForm& form, MainWindow& window, int tag);
// 文本资源格式 (text resource format): its position is the shared
// TextResourceFormat, and some formats lock the comparison box.
void TextResourceFormatList(PageForm& form, MainWindow& window, int tag);
// 替换判断方式 clicked (also when the window presets it): the kinds held in
// code-page bytes measure the fit in bytes, the UTF-16 kinds in characters;
// no selection keeps the flag.
void DecisionKindClicked(PageOptions& options, int index);
// What the replace page's options ask of the replace engine.
[[nodiscard]] ReplaceOptions ChosenReplaceOptions(const PageOptions& options);

// The rows, one file each.
PageRow SearchVBPage();
PageRow ReplacePage();
PageRow EditPage();
PageRow SplitPage();
PageRow MergePage();
PageRow TranslatePage();
PageRow SearchUnicodePage();
PageRow SearchAsciiPage();
PageRow ClearPage();
PageRow SearchTextPage();
PageRow ReplaceTextPage();
PageRow SelectiveReplacePage();
PageRow FormatConversionPage();
PageRow SearchDelphiPage();

}  // namespace tralkin
