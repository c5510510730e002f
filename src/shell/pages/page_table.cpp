/*
 * Builds the page table once from every page's row function, and supplies the form that option
 * builders use to lay out their controls. PageTable puts each row at the slot named by its own
 * page number and stops the program if any slot stays unclaimed. A new page must therefore be
 * listed here and counted in kPageCount. PageForm puts labels in column 0 and options in column 1,
 * and moves to the next row only after an option. The two list helpers register their list in the
 * window's options and send its changes to the window.
 */
#include "shell/pages/page_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "shell/builtin_captions.h"
#include "shell/main_window.h"

namespace tralkin {

const std::array<PageRow, kPageCount>& PageTable() {
    static const std::array<PageRow, kPageCount> table = [] {
        std::array<PageRow, kPageCount> rows;
        for (PageRow (*page)() : {SearchVBPage, ReplacePage, EditPage, SplitPage, MergePage, TranslatePage,
                                  SearchUnicodePage, SearchAsciiPage, ClearPage, SearchTextPage, ReplaceTextPage,
                                  SelectiveReplacePage, FormatConversionPage, SearchDelphiPage}) {
            PageRow row = page();
            const int number = row.page;
            // .at throws if a page number is outside 0 to kPageCount-1; a duplicate number
            // overwrites the earlier row and leaves another slot unclaimed.
            rows.at(static_cast<std::size_t>(number)) = std::move(row);
        }
        for (std::size_t number = 0; number < rows.size(); ++number)
            if (rows[number].page != static_cast<int>(number)) qFatal("page %zu has no row", number);
        return rows;
    }();
    return table;
}

PageForm::PageForm(QGroupBox* frame, int page, QGridLayout* grid) : frame_(frame), page_(page), grid_(grid) {}

QWidget* PageForm::Name(QWidget* control, const char* name) const {
    control->setObjectName(QString::fromUtf8(name));
    control->setProperty("page", page_);
    return control;
}

QLabel* PageForm::Label(const char* name, int tag) {
    auto* label = new QLabel(frame_);
    Name(label, name);
    SetCaptionTag(label, tag);
    grid_->addWidget(label, row_, 0);
    return label;
}

template <typename Control>
Control* PageForm::Option(const char* name, int tag) {
    auto* control = new Control(frame_);
    Name(control, name);
    SetCaptionTag(control, tag);
    // row_++ gives each option a row of its own; a Label added just before it shares that row.
    grid_->addWidget(control, row_++, 1);
    return control;
}

QComboBox* PageForm::List(const char* name, int tag) { return Option<QComboBox>(name, tag); }

QCheckBox* PageForm::CheckBox(const char* name, int tag) { return Option<QCheckBox>(name, tag); }

void SplitMethodList(PageForm& form, MainWindow& window, int tag) {
    QComboBox* list = form.List("分割方式", tag);
    window.Options().split_method[static_cast<std::size_t>(form.Page())] = list;
    QObject::connect(list, &QComboBox::currentIndexChanged, list,
                     [&window](int index) { window.State().SplitMethod = index; });
}

void TextResourceFormatList(PageForm& form, MainWindow& window, int tag) {
    QComboBox* list = form.List("文本资源格式", tag);
    window.Options().text_format[static_cast<std::size_t>(form.Page())] = list;
    QObject::connect(list, &QComboBox::currentIndexChanged, list,
                     [&window, page = form.Page()](int index) { window.TextResourceFormatChosen(page, index); });
}

}  // namespace tralkin
