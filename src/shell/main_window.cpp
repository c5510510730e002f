/*
 * Builds one page per PageTable row and stacks all of them in one grid cell, showing only the
 * current page. Menus switch pages, choose a language, and open help, settings and the about box.
 * A page's file boxes write their text into the SharedState in context_, and LoadPageBoxes copies
 * that state onto whichever page comes to the front, so every page shows the same names.
 * RunCommand checks inputs, disables the page and the menu bar, and runs the command either
 * directly or through QtConcurrent with a QFutureWatcher. FinishCommand then stores the result,
 * shows its message, enables the page again and moves to the page named in AutoFormChange.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

#include "config/ini.h"
#include "config/messages.h"
#include "config/pages.h"
#include "core/input_checks.h"
#include "core/message_numbers.h"
#include "core/shell.h"
#include "extract/string_kinds.h"
#include "shell/about_dialog.h"
#include "shell/app_context.h"
#include "shell/builtin_captions.h"
#include "shell/file_dialogs.h"
#include "shell/language.h"
#include "shell/message_boxes.h"
#include "shell/settings_dialog.h"
#include "textres/text_resources.h"

namespace tralkin {

namespace {

// Removes single ampersands and turns doubled ones into one literal ampersand, so "Save && &Quit"
// becomes "Save & Quit". The 0x1 character holds the doubled pairs aside while single ones are
// removed.
QString StripMnemonic(QString caption) {
    caption.replace(QLatin1String("&&"), QString(QChar(0x1)));
    caption.remove(u'&');
    caption.replace(QChar(0x1), u'&');
    return caption;
}

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
QString Q(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// What the three browse buttons' dialogs share.
FileDialogArgs DialogArgs(QWidget* owner, const QString& filter, const QString& title) {
    // Every browse dialog starts on the first filter, requires an existing file and hides the
    // read-only box. ChooseComparisonFile lifts the existence rule when it asks for a save name.
    FileDialogArgs args;
    args.filter = filter;
    args.filter_index = 1;
    args.title = title;
    args.owner = owner;
    args.flags = kOfnExplorer;
    args.file_must_exist = true;
    args.hide_read_only = true;
    return args;
}

}  // namespace

// The build order matters: BuildPages fills pages_ and the dictionary box, which WireFileBoxes
// then connects, and InitRangeBoxes finds its boxes by object name among the built pages.
MainWindow::MainWindow(AppContext& context, MessageBoxes& boxes, Shell& shell, QWidget* parent)
    : QMainWindow(parent), context_(context), boxes_(boxes), shell_(shell), rep_min_box_(this), rep_max_box_(this) {
    setObjectName(QStringLiteral("主窗体"));
    setWindowTitle(ProgramTitle());
    // Decided once here; SlidePage reads it on every page change.
    slide_animation_ = SlideAnimationWanted();
    // The callback switches the bar from the busy range 0..0 set by RunCommand to a scale of
    // 0..1000, so a fraction of 0.25 shows 250.
    environment_ = std::make_unique<GuiEnvironment>(this, boxes_, context_.messages, [this](double fraction) {
        // busy_ is still null until BuildPages creates it, which happens after this environment
        // exists.
        if (!busy_) return;
        busy_->setRange(0, 1000);
        busy_->setValue(static_cast<int>(fraction * 1000));
    });
    BuildMenus();
    BuildPages();
    WireFileBoxes();
    InitRangeBoxes();
}

MainWindow::~MainWindow() {
    // A command still running on its worker must not outlive the window it
    // reports to; told to stop, it no longer waits for an answer from here.
    if (watcher_) {
        // Cancel comes first: a worker blocked in Ask would otherwise never return, and
        // waitForFinished would wait for it forever.
        environment_->Cancel();
        watcher_->waitForFinished();
    }
}

SharedState& MainWindow::State() { return context_.state; }

// ---- building ---------------------------------------------------------------

void MainWindow::BuildMenus() {
    // Menus and items get empty text here. Their captions arrive when ApplyLanguage looks up each
    // control's tag number.
    auto add_menu = [this](const char* name, int tag) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        SetCaptionTag(menu->menuAction(), tag);
        return menu;
    };
    auto plain_item = [this](QMenu* menu, const char* name, int tag, const char* shortcut = nullptr) {
        auto* action = menu->addAction(QString());
        action->setObjectName(QString::fromUtf8(name));
        SetCaptionTag(action, tag);
        if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        return action;
    };

    // AddPageItems matches rows by this object name, so the names given to add_menu must equal the
    // menu names in PageTable.
    QMenu* file = add_menu("File", 20079);
    AddPageItems(file);
    file->addSeparator();
    // Quit goes through close(), so closeEvent can keep the window open while a command runs off
    // the UI thread.
    connect(plain_item(file, "Quit", 20082), &QAction::triggered, this, &QWidget::close);
    AddPageItems(add_menu("Edit", 20084));
    AddPageItems(add_menu("Spi", 20094));
    AddPageItems(add_menu("Rep", 20100));

    QMenu* tools = add_menu("mTools", 20120);
    language_menu_ = tools->addMenu(QString());
    language_menu_->setObjectName(QStringLiteral("m语言"));
    SetCaptionTag(language_menu_->menuAction(), 20113);
    tools->addSeparator();
    connect(plain_item(tools, "mOption", 20121), &QAction::triggered, this, [this] { ShowSettingsDialog(); });

    QMenu* help = add_menu("Help", 20106);
    connect(plain_item(help, "HelpUse", 20105, "F1"), &QAction::triggered, this,
            [this] { OpenHelpDocument(80046, 80047); });
    connect(plain_item(help, "mFAQs", 20119), &QAction::triggered, this, [this] { OpenHelpDocument(80085, 80086); });
    help->addSeparator();
    // These three items are kept as members so that Start can hide each one whose address is
    // empty.
    my_web_ = plain_item(help, "MyWeb", 20108);
    my_forum_ = plain_item(help, "MyForum", 20109);
    my_email_ = plain_item(help, "MyEmail", 20110);
    connect(my_web_, &QAction::triggered, this, [this] { OpenAddress(Address("HomePage")); });
    connect(my_forum_, &QAction::triggered, this, [this] { OpenAddress(Address("ProductPage")); });
    connect(my_email_, &QAction::triggered, this, [this] { OpenAddress(MailLink(Address("SupportMail"))); });
    help->addSeparator();
    connect(plain_item(help, "About", 20112, "F2"), &QAction::triggered, this, [this] { ShowAboutDialog(); });
}

// Takes this menu's rows from PageTable by menu object name and orders them by place. Each gap in
// the places becomes a separator: places 0, 1 and 3 give item, item, separator, item.
void MainWindow::AddPageItems(QMenu* menu) {
    std::vector<const PageRow*> rows;
    for (const PageRow& row : PageTable())
        if (menu->objectName() == QLatin1String(row.menu.menu)) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const PageRow* a, const PageRow* b) { return a->menu.place < b->menu.place; });
    int place = 0;
    for (const PageRow* row : rows) {
        for (; place < row->menu.place; ++place) menu->addSeparator();
        ++place;
        auto* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(row->menu.name));
        SetCaptionTag(action, row->menu.tag);
        action->setShortcut(QKeySequence(QString::fromLatin1(row->menu.shortcut)));
        action->setCheckable(true);
        const int page = row->page;
        connect(action, &QAction::triggered, this, [this, page] {
            // A shortcut can still reach a page's item while a command runs
            // off the UI thread; the page of that command stays in front.
            if (!running_) ShowPage(page);
            // A click toggles the tick; the tick belongs to the page in front.
            PageAction(page)->setChecked(current_page_ == page);
        });
        // Remembered per page, so that SetPageActive and the handler above can tick the page's
        // item.
        pages_[static_cast<std::size_t>(page)].action = action;
    }
}

void MainWindow::BuildPages() {
    auto* central = new QWidget(this);
    auto* stack = new QGridLayout;
    for (const PageRow& row : PageTable()) {
        QGroupBox* frame = BuildPage(row);
        // Every page at the same place; exactly one is visible.
        stack->addWidget(frame, 0, 0);
        frame->hide();
    }
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(stack);
    layout->addStretch();
    setCentralWidget(central);

    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("busy"));
    busy_->setMaximumWidth(200);
    busy_->setTextVisible(false);
    // Hidden until RunCommand starts an off-thread command; FinishCommand hides it again.
    busy_->hide();
    statusBar()->addPermanentWidget(busy_);
    statusBar()->setSizeGripEnabled(false);
}

QGroupBox* MainWindow::BuildPage(const PageRow& row) {
    const int page = row.page;
    const PageLayout& layout = row.layout;
    // pages_ is indexed by page number, so every row's page must lie within its size.
    PageWidgets& widgets = pages_[static_cast<std::size_t>(page)];
    widgets.frame = new QGroupBox(this);
    widgets.frame->setObjectName(QStringLiteral("Frame"));
    widgets.frame->setProperty("page", page);
    widgets.frame->setMinimumWidth(600);
    auto* grid = new QGridLayout(widgets.frame);
    PageForm form(widgets.frame, page, grid);

    // The description's caption number is 30000 plus the page, for example 30003 for page 3.
    QLabel* description = form.Label("msg", 30000 + page);  // msg: the page's description
    description->setWordWrap(true);
    description->setMinimumHeight(40);
    grid->addWidget(description, form.Row(), 0, 1, 3);
    form.NextRow();

    auto file_row = [&](const FileRow& file, const char* box_name, const char* button_name, QLineEdit*& box,
                        QPushButton*& button) {
        // A negative label index marks a page without this box, and its pointers are left as they
        // were.
        if (file.label < 0) return;
        form.Label("l", file.label_tag)->setProperty("index", file.label);  // l: the labels naming the boxes
        box = new QLineEdit(widgets.frame);
        form.Name(box, box_name);
        // The window filters the box's events, which gives it drag and drop and select-all on
        // focus.
        box->installEventFilter(this);
        button = new QPushButton(widgets.frame);
        form.Name(button, button_name);
        SetCaptionTag(button, file.button_tag);
        grid->addWidget(box, form.Row(), 1);
        grid->addWidget(button, form.Row(), 2);
        form.NextRow();
    };
    file_row(layout.program, "程序文件名", "浏览程序文件名", widgets.program, widgets.browse);
    file_row(layout.comparison, "对照文件名", "选择对照文件", widgets.comparison, widgets.choose);
    // The dictionary box is a single member, so it ends up as the box of the last page that has
    // one.
    file_row(layout.dictionary, "字典文件名", "选择字典文件", dictionary_box_, choose_dictionary_);
    if (layout.test_file) {
        test_file_box_ = new QLineEdit(widgets.frame);
        form.Name(test_file_box_, "测试文件名");
        SetCaptionTag(test_file_box_, 20118);
        grid->addWidget(test_file_box_, form.Row(), 0, 1, 3);
        form.NextRow();
    }

    // The row's options function adds the page's own controls through the same form and grid.
    if (row.options) row.options(form, *this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const PageButton& command : row.buttons) {
        auto* button = new QPushButton(widgets.frame);
        form.Name(button, command.control.name);
        SetCaptionTag(button, command.control.tag);
        button->setMinimumWidth(120);
        buttons->addWidget(button);
        // Each click asks the command function for a fresh CommandSpec and hands it to RunCommand.
        connect(button, &QPushButton::clicked, this, [this, run = command.command] { RunCommand(run(*this)); });
    }
    grid->addLayout(buttons, form.Row(), 0, 1, 3);
    grid->setColumnStretch(1, 1);
    return widgets.frame;
}

void MainWindow::WireFileBoxes() {
    for (const PageWidgets& page : pages_) {
        // All program boxes feed the one shared ProgramFileName. ProgramBoxChanged reads only the
        // current page's box, so text set on a hidden page is not stored.
        if (page.program) {
            connect(page.program, &QLineEdit::textChanged, this, [this] { ProgramBoxChanged(); });
            connect(page.browse, &QPushButton::clicked, this, [this] { BrowseProgramFile(); });
        }
        if (page.comparison) {
            connect(page.comparison, &QLineEdit::textChanged, this, [this] { ComparisonBoxChanged(); });
            connect(page.choose, &QPushButton::clicked, this, [this] { ChooseComparisonFile(); });
        }
    }
    // The dictionary name is stored straight from its box, whichever page is in front.
    connect(dictionary_box_, &QLineEdit::textChanged, this, [this] {
        context_.state.DictionaryFileName = BoxPath(dictionary_box_);
    });
    connect(choose_dictionary_, &QPushButton::clicked, this, [this] { ChooseDictionaryFile(); });
}

// ---- start-up ---------------------------------------------------------------

void MainWindow::Start() {
    // BuildLanguageMenu also applies the language, so the menu items have captions before ShowPage
    // takes the window title from one of them.
    BuildLanguageMenu();
    // Addresses of the maker: an empty one hides its menu item.
    my_web_->setVisible(!Address("HomePage").isEmpty());
    my_forum_->setVisible(!Address("ProductPage").isEmpty());
    my_email_->setVisible(!Address("SupportMail").isEmpty());
    InitRangeBoxes();
    // -1 makes ShowPage treat the start page as a change and skip hiding a previous page.
    current_page_ = -1;
    ShowPage(kPageSearchAsc);
}

void MainWindow::InitRangeBoxes() {
    InitRange(rep_min_box_, QStringLiteral("RepMin"), 1, 1, 1);
    InitRange(rep_max_box_, QStringLiteral("RepMax"), 0, 0, 0);
}

void MainWindow::SpanRangeBoxes(std::int32_t entries) {
    // None read leaves the empty range 1 to 0.
    InitRange(rep_min_box_, QStringLiteral("RepMin"), 1, entries, 1);
    InitRange(rep_max_box_, QStringLiteral("RepMax"), 1, entries, entries);
}

void MainWindow::InitRange(数字输入框& box, const QString& name, std::int32_t minimum, std::int32_t maximum,
                           std::int32_t value) {
    // The box and its up ("U") and down ("L") buttons, on the selective replace page.
    box.初始化(findChild<QLineEdit*>(name), findChild<QToolButton*>(name + u'U'), findChild<QToolButton*>(name + u'L'),
             minimum, maximum, value);
}

void MainWindow::BuildLanguageMenu() {
    SharedState& state = context_.state;
    // qDeleteAll deletes the old actions, which also removes them from the menu, before the new
    // entries are added.
    qDeleteAll(language_actions_);
    language_actions_.clear();
    if (state.Languages.empty()) {
        // The placeholder entry stays, disabled.
        auto* placeholder = language_menu_->addAction(QStringLiteral("English"));
        placeholder->setObjectName(QStringLiteral("mL"));
        placeholder->setEnabled(false);
        language_actions_ << placeholder;
    } else {
        for (std::size_t i = 0; i < state.Languages.size(); ++i) {
            auto* action = language_menu_->addAction(Q(state.Languages[i]));
            action->setObjectName(QStringLiteral("mL"));
            action->setProperty("index", static_cast<int>(i));
            action->setCheckable(true);
            const int index = static_cast<int>(i);
            connect(action, &QAction::triggered, this, [this, index] { ChooseLanguage(index); });
            language_actions_ << action;
        }
        // A stored CurLanguage outside the list leaves no entry ticked.
        if (state.CurLanguage >= 0 && state.CurLanguage < language_actions_.size())
            language_actions_[state.CurLanguage]->setChecked(true);
    }
    ApplyLanguage(this, state, context_.ini);
}

void MainWindow::ChooseLanguage(int index) {
    SharedState& state = context_.state;
    // An index outside the list changes nothing.
    if (index < 0 || index >= static_cast<int>(state.Languages.size())) return;
    if (state.CurLanguage >= 0 && state.CurLanguage < language_actions_.size())
        language_actions_[state.CurLanguage]->setChecked(false);
    state.CurLanguage = static_cast<std::int16_t>(index);
    language_actions_[index]->setChecked(true);
    state.CurLanguageName = state.Languages[index];
    // The choice belongs in the program's own file, so that file is selected before the write.
    context_.ini.SelectIniFile(u"Tralkin", u"Normal");
    try {
        context_.ini.WriteIniValue(u"CurLanguage", QString::number(index).toStdU16String());
    } catch (const IniWriteError& e) {
        // The switch goes on; only the remembered choice is lost.
        boxes_.Show(QStringLiteral("%1\n%2").arg(QString::fromUtf8(IniWriteError::Description()), Render(e.Reason())));
    }
    // The message table is loaded before the captions, so that MessageText and Render answer in
    // the new language from here on.
    LoadMessageTable(state, context_.ini, context_.messages);
    ApplyLanguage(this, state, context_.ini);
    // The title comes from the current page's menu item, whose text ApplyLanguage has just
    // replaced.
    if (current_page_ >= 0) SetWindowTitle(PageAction(current_page_)->text());
}

// ---- pages --------------------------------------------------------------------

void MainWindow::ShowPage(int page) {
    // Showing the page already in front, or a number outside 0..kPageCount-1, does nothing. This
    // lets FinishCommand pass any AutoFormChange value.
    if (page == current_page_ || page < 0 || page >= kPageCount) return;
    if (current_page_ >= 0) {
        // SlidePage acts on current_page_, so the old page is hidden before current_page_ changes
        // and the new one is shown after.
        SlidePage(false);
        SetPageActive(current_page_, false);
    }
    current_page_ = page;
    SetPageActive(page, true);
    // The boxes are filled before the slide, so the page arrives already showing the shared names.
    LoadPageBoxes(page);
    SlidePage(true);
}

bool MainWindow::SlideAnimationWanted() {
    // Offscreen and minimal platforms (the tests, screenshots) change pages at once.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           qEnvironmentVariableIsEmpty("TRALKIN_NO_ANIMATION");
}

void MainWindow::SlidePage(bool show) {
    QGroupBox* frame = Frame(current_page_);
    // A slide still running is jumped to its end, so the frame it was moving is back at its place
    // before the next change.
    if (slide_ && slide_->state() == QAbstractAnimation::Running) slide_->setCurrentTime(slide_->duration());
    if (!show) {
        // The leaving page goes at once; only the arriving one slides.
        frame->hide();
        return;
    }
    frame->show();
    // Without animation, or while the window is not yet shown (the first page at Start), the frame
    // simply appears.
    if (!slide_animation_ || !isVisible()) return;
    // Where the layout puts the page is where the slide ends.
    centralWidget()->layout()->activate();
    const QPoint home = frame->pos();
    if (!slide_) {
        slide_ = new QPropertyAnimation(this);
        slide_->setPropertyName("pos");
        slide_->setDuration(180);
        slide_->setEasingCurve(QEasingCurve::OutCubic);
    }
    slide_->setTargetObject(frame);
    // The slide starts one central-widget width to the right: with width 640 and home (9, 9) it
    // runs from (649, 9) to (9, 9) in 180 ms.
    slide_->setStartValue(QPoint(home.x() + centralWidget()->width(), home.y()));
    slide_->setEndValue(home);
    // The frame is placed at the start point at once rather than waiting for the animation's first
    // step.
    frame->move(slide_->startValue().toPoint());
    slide_->start();
}

void MainWindow::SetPageActive(int page, bool active) {
    PageAction(page)->setChecked(active);
    if (active) SetWindowTitle(PageAction(page)->text());
    const std::u16string_view suffix = PageComparisonSuffix(page);
    // Only pages with a comparison suffix change page_extension_. Other pages keep the last
    // suffix, which ProposeFromProgramFile appends.
    if (!suffix.empty()) page_extension_ = QString::fromStdU16String(std::u16string(suffix));
}

void MainWindow::SetWindowTitle(const QString& caption) {
    setWindowTitle(ProgramTitle() + QStringLiteral(" - ") + StripMnemonic(caption));
}

void MainWindow::LoadPageBoxes(int page) {
    const SharedState& state = context_.state;
    // Copies first: setting a box's text updates the shared name from it.
    const QString program = Q(state.ProgramFileName);
    const QString comparison = Q(state.ComparisonFileName);
    const int split = state.SplitMethod;
    const int format = state.TextResourceFormat;
    // Each setText fires textChanged, which stores the box's name back into the shared state
    // through BoxPath.
    if (QLineEdit* box = ProgramBox(page)) box->setText(program);
    if (QLineEdit* box = ComparisonBox(page)) box->setText(comparison);
    // The lists' positions come from the shared state, so their click handling
    // (which stores them there) is not needed; the format's locking is.
    if (QComboBox* list = options_.split_method.at(page)) SelectPositionQuietly(list, split);
    if (QComboBox* list = options_.text_format.at(page)) {
        SelectPositionQuietly(list, format);
        // Called directly because the quiet selection emitted nothing. It sets the box's read-only
        // state and may replace the comparison name.
        TextResourceFormatChosen(page, list->currentIndex());
    }
    PresetReplaceKind();
    PresetDecisionKind();
}

void MainWindow::SelectPositionQuietly(QComboBox* list, int position) {
    // A position the list does not hold leaves it as it is.
    if (position < 0 || position >= list->count()) return;
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(position);
}

void MainWindow::PresetReplaceKind() {
    const auto kind = KindForComparisonFile(context_.state.ComparisonFileName);
    // The kind's enum value is used as the list position. This call is not blocked, so the list's
    // own change handling runs whenever the position changes.
    options_.replace_kind->setCurrentIndex(static_cast<int>(kind));
}

void MainWindow::PresetDecisionKind() {
    const int kind = static_cast<int>(KindForComparisonFile(context_.state.ComparisonFileName));
    QComboBox* list = options_.decision_kind;
    {
        const QSignalBlocker quiet(list);
        // A kind beyond the list's items clears the selection to -1.
        list->setCurrentIndex(kind < list->count() ? kind : -1);
    }
    // Setting the position runs its click handling, changed or not.
    DecisionKindClicked(options_, list->currentIndex());
}

void MainWindow::TextResourceFormatChosen(int page, int index) {
    SharedState& state = context_.state;
    state.TextResourceFormat = index;
    QLineEdit* box = ComparisonBox(page);
    if (!box) return;
    // The formats from kTextFormatDictionary1 to kTextFormatHotkeys use a file the program
    // supplies. For them the box becomes read-only, gets the tooltip background, and its choose
    // button is disabled.
    const bool fixed = index >= kTextFormatDictionary1 && index <= kTextFormatHotkeys;
    box->setReadOnly(fixed);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, fixed ? QApplication::palette().color(QPalette::ToolTipBase)
                                           : QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
    pages_.at(page).choose->setEnabled(!fixed);
    // Any other format only unlocks the box and keeps whatever text it has.
    if (!fixed) return;
    std::filesystem::path path;
    if (index == kTextFormatHotkeys)
        path = AppPath(state.AppDir, kHotkeyPlaceholderName);
    else
        path = ConversionDictionaryPath(state.AppDir, context_.messages, index);
    // When the page is the current one, this setText reaches ComparisonBoxChanged, which stores
    // the path and presets both kind lists.
    box->setText(Q(path));
}

// ---- file boxes ----------------------------------------------------------------

std::filesystem::path MainWindow::BoxPath(const QLineEdit* box) const {
    // The name the input checks test is the name the command opens.
    return UserFileName(box->text().toStdU16String());
}

void MainWindow::ProgramBoxChanged() {
    // Pages without a program box store nothing.
    if (current_page_ < 0 || !ProgramBox(current_page_)) return;
    context_.state.ProgramFileName = BoxPath(ProgramBox(current_page_));
}

void MainWindow::ComparisonBoxChanged() {
    if (current_page_ < 0 || !ComparisonBox(current_page_)) return;
    context_.state.ComparisonFileName = BoxPath(ComparisonBox(current_page_));
    // The replace and decision lists follow the comparison file's kind as soon as its name
    // changes.
    PresetReplaceKind();
    PresetDecisionKind();
}

void MainWindow::ProposeFromProgramFile(int page, const QString& file) {
    ProgramBox(page)->setText(file);
    QLineEdit* comparison = ComparisonBox(page);
    // A chosen program fills the comparison box with the page's suffix appended, for example
    // "a.exe" with ".txt" gives "a.exe.txt". A read-only box, as with the fixed formats, is left
    // alone, and the test file box gets the plain name.
    if (comparison && !comparison->isReadOnly()) comparison->setText(file + page_extension_);
    test_file_box_->setText(file);
}

void MainWindow::BrowseProgramFile() {
    const int page = current_page_;
    if (page < 0 || !ProgramBox(page)) return;
    const int format = context_.state.TextResourceFormat;
    int filter = 80063;
    // The filter text is read from the message table, so it follows the language. On text-resource
    // pages it also depends on the chosen format.
    if (PageTable()[page].layout.text_resources)
        filter = format == kTextFormatIni || format == kTextFormatColon ? 80074 : 80062;
    FileDialogArgs args = DialogArgs(this, MessageText(filter), MessageText(80064));
    if (!ShowOpenDialog(args)) return;
    // A single-selection dialog returns the full path in file[0]; value(0) gives an empty string
    // when the list is empty.
    ProposeFromProgramFile(page, args.file.value(0));
}

void MainWindow::ChooseComparisonFile() {
    const int page = current_page_;
    if (page < 0 || !ComparisonBox(page)) return;
    const PageLayout& layout = PageTable()[page].layout;
    FileDialogArgs args = DialogArgs(this, MessageText(layout.text_resources ? 80067 : 80068), MessageText(80069));
    // The pages whose command writes a new comparison file ask where to save it.
    const bool save = layout.new_comparison;
    if (save) args.file_must_exist = false;
    if (!(save ? ShowSaveDialog(args) : ShowOpenDialog(args))) return;
    ComparisonBox(page)->setText(args.file.value(0));
}

void MainWindow::ChooseDictionaryFile() {
    FileDialogArgs args = DialogArgs(this, MessageText(80070), MessageText(80071));
    if (!ShowOpenDialog(args)) return;
    dictionary_box_->setText(args.file.value(0));
}

void MainWindow::DropFiles(QLineEdit* box, const QList<QUrl>& urls) {
    // Only the first URL counts. Read-only boxes, folders and URLs that are not local files (empty
    // toLocalFile) are ignored.
    if (urls.isEmpty() || box->isReadOnly()) return;
    const QString file = urls.first().toLocalFile();
    if (file.isEmpty() || QFileInfo(file).isDir()) return;
    const int page = box->property("page").toInt();
    // The dictionary and comparison boxes take the name as it is, while a program box proposes the
    // other boxes just as browsing does.
    if (box == dictionary_box_ || box == ComparisonBox(page)) {
        box->setText(file);
    } else if (box == ProgramBox(page)) {
        ProposeFromProgramFile(page, file);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only the line edits that BuildPage installed this filter on are handled here.
    if (!box) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls() && !box->isReadOnly()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returning true means the box's own drag handling never sees these events.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasUrls()) {
            DropFiles(box, drop->mimeData()->urls());
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    default:
        break;
    }
    // Other events go on to the base class and then to the box itself.
    return QMainWindow::eventFilter(watched, event);
}

// ---- input checks and the command frame ----------------------------------------

QString MainWindow::MessageText(int number) const { return Q(context_.messages.Text(number)); }

QString MainWindow::Render(const Message& message) const { return Q(context_.messages.Render(message)); }

bool MainWindow::CheckProgramInputs(bool check_comparison) {
    const SharedState& state = context_.state;
    std::vector<Message> probe_errors;
    const Message problems = ::tralkin::CheckProgramInputs(state.ProgramFileName, state.ComparisonFileName,
                                                           check_comparison, &probe_errors);
    return ShowInputProblems(probe_errors, problems);
}

bool MainWindow::CheckComparisonInputs(bool with_dictionary) {
    const SharedState& state = context_.state;
    std::vector<Message> probe_errors;
    const Message problems = ::tralkin::CheckComparisonInputs(state.ComparisonFileName, state.DictionaryFileName,
                                                              with_dictionary, &probe_errors);
    return ShowInputProblems(probe_errors, problems);
}

bool MainWindow::ShowInputProblems(const std::vector<Message>& probe_errors, const Message& problems) {
    // An unexpected error while probing a file gets its own box first; the
    // file then counts as present.
    for (const Message& error : probe_errors) boxes_.Show(Render(error), QStringLiteral("出错"));
    if (problems.Empty()) return true;
    boxes_.Show(Render(problems));
    return false;
}

void MainWindow::RunCommand(CommandSpec spec) {
    // One command at a time: a click while one runs, or before any page is shown, is dropped.
    if (running_ || current_page_ < 0) return;
    bool inputs_ok = true;
    if (spec.check == CommandSpec::Check::kProgram) inputs_ok = CheckProgramInputs(spec.check_argument);
    if (spec.check == CommandSpec::Check::kComparison) inputs_ok = CheckComparisonInputs(spec.check_argument);
    // A failed check still emits commandFinished, so listeners learn of the end either way.
    if (!inputs_ok) {
        if (spec.check_failed) spec.check_failed();
        emit commandFinished();
        return;
    }

    // running_ holds the page's frame and is also the "a command runs" test used by the menu items
    // and by this method.
    running_ = Frame(current_page_);
    running_->setEnabled(false);
    // Reset clears a Cancel left over from the previous command.
    environment_->Reset();
    // The menus would move to another page while this one waits for its command.
    menuBar()->setEnabled(false);

    // The closure copies run and the environment pointer but not this, so the worker touches no
    // window member. Any std::exception becomes a failed result carrying kMsgCommandStopped and
    // the exception's text.
    auto guarded = [run = spec.run, env = environment_.get()]() -> CommandResult {
        try {
            return run(*env);
        } catch (const std::exception& e) {
            return CommandResult::Failed(
                Message::Number(kMsgCommandStopped, {QString::fromLocal8Bit(e.what()).toStdU16String()}));
        }
    };
    // A UI-thread command finishes before RunCommand returns, and the busy bar is never shown for
    // it.
    if (!spec.off_thread) {
        FinishCommand(spec, guarded());
        return;
    }
    busy_->setRange(0, 0);  // busy until the command reports progress
    busy_->show();
    // A non-null watcher_ is what closeEvent and the destructor test for a running worker.
    watcher_ = new QFutureWatcher<CommandResult>(this);
    // spec is copied into the handler because RunCommand's copy is gone by the time the worker
    // ends. The watcher lives on the UI thread, so finished and FinishCommand run there.
    connect(watcher_, &QFutureWatcher<CommandResult>::finished, this, [this, spec] {
        const CommandResult result = watcher_->result();
        // deleteLater rather than delete, because the watcher is still inside its own finished
        // signal.
        watcher_->deleteLater();
        watcher_ = nullptr;
        FinishCommand(spec, result);
    });
    watcher_->setFuture(QtConcurrent::run(guarded));
}

void MainWindow::FinishCommand(const CommandSpec& spec, const CommandResult& result) {
    busy_->hide();
    // The result is stored even when the window is about to close.
    StoreResult(context_.state, result);
    // A command stopped by closing the window ends without its message and
    // without a page change: the window closes.
    const bool closing = std::exchange(close_when_finished_, false);
    const QString text = closing ? QString() : Render(result.message);
    // The order is: early message, after, enabling the page and menus, the late message, then the
    // page change or close.
    if (!spec.message_after_enable && !text.isEmpty()) boxes_.Show(text);
    if (spec.after) spec.after(result);
    running_->setEnabled(true);
    menuBar()->setEnabled(true);
    running_ = nullptr;
    if (spec.message_after_enable && !text.isEmpty()) boxes_.Show(text);
    if (closing) {
        close();
    } else if (result.ok || spec.move_on_failure) {
        // AutoFormChange names the page that follows each page's command. If AutoFormChange[3] is
        // 5, a finished command on page 3 shows page 5.
        const int next = context_.state.AutoFormChange[current_page_];
        ShowPage(next);  // a target outside the pages leaves this one in front
    }
    emit commandFinished();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Without a worker the close proceeds normally, including while a UI-thread command is
    // finishing.
    if (!watcher_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The command's worker may be waiting for an answer that only this thread
    // can give, so the close never waits for it: the user may stop the
    // command, and its result then closes the window.
    event->ignore();
    // A second close while the command is already stopping, or a negative answer, leaves the
    // command running and the window open.
    if (close_when_finished_ || !boxes_.Ask(MessageText(kMsgStopCommandOnClose))) return;
    if (!watcher_) {
        event->accept();  // it ended while the question was up
        return;
    }
    // FinishCommand sees this flag, skips the message and the page change, and calls close()
    // again. By then watcher_ is null, so that close goes through.
    close_when_finished_ = true;
    environment_->Cancel();
}

// ---- help, settings, about -------------------------------------------------------

QString MainWindow::Address(const char* key) const {
    // Selects first, so the read never depends on which file was selected last.
    context_.ini.SelectIniFile(u"Tralkin", u"Normal");
    return Q(context_.ini.ReadIniValue(QString::fromLatin1(key).toStdU16String(), u""));
}

void MainWindow::OpenHelpDocument(int name_message, int missing_message) {
    // The document name comes from the message table, so each language can name its own file,
    // looked up in the program folder.
    const std::filesystem::path path = AppPath(context_.state.AppDir, context_.messages.Text(name_message));
    // An empty document name would name the program folder itself.
    if (context_.messages.Text(name_message).empty() || !FileExists(path) ||
        std::filesystem::is_directory(path)) {
        boxes_.Show(MessageText(missing_message));
        return;
    }
    LaunchRequest request;
    request.program = path;
    request.working_folder = context_.state.AppDir;
    (void)shell_.OpenDocument(request);  // a failing shell is not reported
}

void MainWindow::OpenAddress(const QString& address) {
    // An empty address opens nothing. Otherwise the address is handed to the shell as the thing to
    // open.
    if (address.isEmpty()) return;
    LaunchRequest request;
    request.program = std::filesystem::path(address.toStdU16String());
    (void)shell_.OpenDocument(request);
}

void MainWindow::ShowSettingsDialog() {
    {
        // The dialog is destroyed at the end of this block, before the settings are read back.
        设置 dialog(context_, boxes_, this);
        dialog.exec();
    }
    // The shared settings are reloaded from the program's own file after the dialog closes,
    // whatever the dialog did.
    context_.ini.SelectIniFile(u"Tralkin", u"Normal");
    LoadSettings(context_.state.settings, context_.ini);
}

void MainWindow::ShowAboutDialog() {
    // Created on first use as a child of the window. Later calls show the same dialog, with the
    // addresses read that first time.
    if (!about_)
        about_ = new 关于对话框(Q(context_.state.VersionText), Address("HomePage"), Address("SupportMail"),
                              [this](const QString& address) { OpenAddress(address); }, this);
    about_->显示(this);
}
}  // namespace tralkin
