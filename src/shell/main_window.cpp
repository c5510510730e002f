#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QGuiApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "config/ini.h"
#include "config/messages.h"
#include "config/pages.h"
#include "config/settings.h"
#include "core/input_checks.h"
#include "core/message_numbers.h"
#include "core/shell.h"
#include "extract/scanners.h"
#include "memory/clear_redundant.h"
#include "memory/dictionary_upgrade.h"
#include "memory/format_conversion.h"
#include "memory/split_merge.h"
#include "replace/program_commands.h"
#include "replace/replace_engine.h"
#include "replace/selective_replace.h"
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

// Where the boxes of a page stand and which caption numbers they carry.
struct PageLayout {
    int program_label = -1;  // index into l; -1: no program box
    int program_label_tag = 0;
    int browse_tag = 0;
    int comparison_label = -1;  // -1: no comparison box
    int comparison_label_tag = 0;
    int choose_tag = 0;
    const char* command = nullptr;  // the command button's name
    int command_tag = 0;
};

constexpr std::array<PageLayout, MainWindow::kPages> kPageLayouts = {{
    {0, 20076, 20073, 1, 20077, 20075, "查找", 20074},
    {4, 20072, 20070, 5, 20071, 20069, "替换", 20068},
    {-1, 0, 0, 3, 20066, 20065, "编辑", 20064},
    {-1, 0, 0, 2, 20063, 20061, "分割对照文件", 20062},
    {-1, 0, 0, 6, 20060, 20059, "合并对照文件", 20058},
    {-1, 0, 0, 7, 20057, 20054, "翻译新版本", 20055},
    {9, 20052, 20048, 10, 20051, 20046, "查找UniCode", 20047},
    {11, 20040, 20034, 12, 20039, 20036, "查找ASCII", 20035},
    {-1, 0, 0, 13, 20030, 20028, "清除冗余项", 20029},
    {14, 20027, 20025, 15, 20026, 20023, "查找文本", 20024},
    {16, 20022, 20018, 17, 20021, 20019, "替换文本", 20020},
    {-1, 0, 0, -1, 0, 0, "选择性替换", 20015},
    {-1, 0, 0, 18, 20008, 20006, "格式转换", 20007},
    {19, 20003, 20000, 20, 20004, 20001, "查找Delphi字串", 20002},
}};

// The menu item of each page: name, caption number, shortcut.
struct PageMenuItem {
    const char* name;
    int tag;
    const char* shortcut;
};
constexpr std::array<PageMenuItem, MainWindow::kPages> kPageMenuItems = {{
    {"SearchStr", 20093, "Ctrl+B"},
    {"ReplaceStr", 20099, "Ctrl+R"},
    {"EditDic", 20086, "Ctrl+E"},
    {"SplitDic", 20087, "Ctrl+S"},
    {"JoinDic", 20088, "Ctrl+J"},
    {"TranNew", 20083, "Ctrl+T"},
    {"SearchUni", 20080, "Ctrl+U"},
    {"SearchAsc", 20078, "Ctrl+A"},
    {"ClearUnuse", 20090, "Ctrl+K"},
    {"SearchText", 20098, "Ctrl+Q"},
    {"RepText", 20102, "Ctrl+W"},
    {"ProTest", 20104, "F5"},
    {"FormatConv", 20092, "F9"},
    {"SearchDelphiAscII", 20096, "Ctrl+D"},
}};

const QString kPageProperty = QStringLiteral("page");

void SetTag(QObject* control, int number) {
    control->setProperty("tag", QString::number(number));
    if (number >= 40000) {
        if (auto* list = qobject_cast<QComboBox*>(control)) FillList(list, {0, BuiltinListItems(number)});
    } else {
        ApplyControlText(control, BuiltinCaption(number));
    }
}

QString StripMnemonic(QString caption) {
    caption.replace(QLatin1String("&&"), QString(QChar(0x1)));
    caption.remove(u'&');
    caption.replace(QChar(0x1), u'&');
    return caption;
}

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
QString Q(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

}  // namespace

MainWindow::MainWindow(AppContext& context, MessageBoxes& boxes, Shell& shell, QWidget* parent)
    : QMainWindow(parent), context_(context), boxes_(boxes), shell_(shell), rep_min_box_(this), rep_max_box_(this) {
    setObjectName(QStringLiteral("主窗体"));
    setWindowTitle(ProgramTitle());
    slide_animation_ = SlideAnimationWanted();
    environment_ = std::make_unique<GuiEnvironment>(this, boxes_, context_.messages, [this](double fraction) {
        if (!busy_) return;
        busy_->setRange(0, 1000);
        busy_->setValue(static_cast<int>(fraction * 1000));
    });
    BuildMenus();
    BuildPages();
    WireOptions();
    WireCommands();
}

MainWindow::~MainWindow() {
    // A command still running on its worker must not outlive the window it reports to.
    if (watcher_) watcher_->waitForFinished();
}

// ---- building ---------------------------------------------------------------

void MainWindow::BuildMenus() {
    auto page_item = [this](QMenu* menu, int page) {
        const PageMenuItem& item = kPageMenuItems[page];
        auto* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(item.name));
        SetTag(action, item.tag);
        action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, page] {
            // A shortcut can still reach a page's item while a command runs
            // off the UI thread; the page of that command stays in front.
            if (!running_) ShowPage(page);
            // A click toggles the tick; the tick belongs to the page in front.
            page_actions_[page]->setChecked(current_page_ == page);
        });
        page_actions_[page] = action;
    };
    auto add_menu = [this](const char* name, int tag) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        SetTag(menu->menuAction(), tag);
        return menu;
    };
    auto plain_item = [this](QMenu* menu, const char* name, int tag, const char* shortcut = nullptr) {
        auto* action = menu->addAction(QString());
        action->setObjectName(QString::fromUtf8(name));
        SetTag(action, tag);
        if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        return action;
    };

    QMenu* file = add_menu("File", 20079);
    page_item(file, kPageSearchAsc);
    page_item(file, kPageSearchUni);
    file->addSeparator();
    connect(plain_item(file, "Quit", 20082), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = add_menu("Edit", 20084);
    page_item(edit, kPageTranNew);
    edit->addSeparator();
    page_item(edit, kPageEditDic);
    page_item(edit, kPageSplitDic);
    page_item(edit, kPageJoinDic);
    edit->addSeparator();
    page_item(edit, kPageClearUnuse);
    edit->addSeparator();
    page_item(edit, kPageFormatConv);

    QMenu* special = add_menu("Spi", 20094);
    page_item(special, kPageSearchStr);
    special->addSeparator();
    page_item(special, kPageSearchDelphiAscII);
    special->addSeparator();
    page_item(special, kPageSearchText);

    QMenu* replace = add_menu("Rep", 20100);
    page_item(replace, kPageReplaceStr);
    replace->addSeparator();
    page_item(replace, kPageRepText);
    replace->addSeparator();
    page_item(replace, kPageProTest);

    QMenu* tools = add_menu("mTools", 20120);
    language_menu_ = tools->addMenu(QString());
    language_menu_->setObjectName(QStringLiteral("m语言"));
    SetTag(language_menu_->menuAction(), 20113);
    tools->addSeparator();
    connect(plain_item(tools, "mOption", 20121), &QAction::triggered, this, [this] { ShowSettingsDialog(); });

    QMenu* help = add_menu("Help", 20106);
    connect(plain_item(help, "HelpUse", 20105, "F1"), &QAction::triggered, this,
            [this] { OpenHelpDocument(80046, 80047); });
    connect(plain_item(help, "mFAQs", 20119), &QAction::triggered, this, [this] { OpenHelpDocument(80085, 80086); });
    help->addSeparator();
    my_web_ = plain_item(help, "MyWeb", 20108);
    my_forum_ = plain_item(help, "MyForum", 20109);
    my_email_ = plain_item(help, "MyEmail", 20110);
    connect(my_web_, &QAction::triggered, this, [this] { OpenAddress(Address("HomePage")); });
    connect(my_forum_, &QAction::triggered, this, [this] { OpenAddress(Address("ProductPage")); });
    connect(my_email_, &QAction::triggered, this, [this] { OpenAddress(MailLink(Address("SupportMail"))); });
    help->addSeparator();
    connect(plain_item(help, "About", 20112, "F2"), &QAction::triggered, this, [this] { ShowAboutDialog(); });
}

void MainWindow::BuildPages() {
    auto* central = new QWidget(this);
    auto* stack = new QGridLayout;
    for (int page = 0; page < kPages; ++page) {
        frames_[page] = BuildPage(page);
        // Every page at the same place; exactly one is visible.
        stack->addWidget(frames_[page], 0, 0);
        frames_[page]->hide();
    }
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(stack);
    layout->addStretch();
    setCentralWidget(central);

    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("busy"));
    busy_->setMaximumWidth(200);
    busy_->setTextVisible(false);
    busy_->hide();
    statusBar()->addPermanentWidget(busy_);
    statusBar()->setSizeGripEnabled(false);
}

QGroupBox* MainWindow::BuildPage(int page) {
    const PageLayout& layout = kPageLayouts[page];
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setProperty("page", page);
    frame->setMinimumWidth(600);
    auto* grid = new QGridLayout(frame);
    int row = 0;

    auto named = [page](QWidget* w, const char* name) {
        w->setObjectName(QString::fromUtf8(name));
        w->setProperty("page", page);
        return w;
    };

    msg_[page] = new QLabel(frame);
    named(msg_[page], "msg");
    msg_[page]->setWordWrap(true);
    msg_[page]->setMinimumHeight(40);
    SetTag(msg_[page], 30000 + page);
    grid->addWidget(msg_[page], row++, 0, 1, 3);

    auto file_row = [&](int label_index, int label_tag, const char* box_name, const char* button_name,
                        int button_tag, QLineEdit*& box, QPushButton*& button) {
        auto* label = new QLabel(frame);
        label->setObjectName(QStringLiteral("l"));
        label->setProperty("index", label_index);
        SetTag(label, label_tag);
        if (label_index >= 0) l_[label_index] = label;
        box = new QLineEdit(frame);
        named(box, box_name);
        box->installEventFilter(this);
        button = new QPushButton(frame);
        named(button, button_name);
        SetTag(button, button_tag);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(button, row, 2);
        ++row;
    };
    if (layout.program_label >= 0)
        file_row(layout.program_label, layout.program_label_tag, "程序文件名", "浏览程序文件名", layout.browse_tag,
                 program_boxes_[page], browse_program_[page]);
    if (layout.comparison_label >= 0)
        file_row(layout.comparison_label, layout.comparison_label_tag, "对照文件名", "选择对照文件",
                 layout.choose_tag, comparison_boxes_[page], choose_comparison_[page]);
    if (page == kPageTranNew)
        file_row(8, 20056, "字典文件名", "选择字典文件", 20053, dictionary_box_, choose_dictionary_);

    auto option_list = [&](const char* name, int tag) {
        auto* list = new QComboBox(frame);
        named(list, name);
        SetTag(list, tag);
        grid->addWidget(list, row++, 1);
        return list;
    };
    auto check_box = [&](const char* name, int tag) {
        auto* box = new QCheckBox(frame);
        named(box, name);
        SetTag(box, tag);
        grid->addWidget(box, row++, 1);
        return box;
    };
    switch (page) {
    case kPageSearchStr:
        search_mode_ = option_list("查找模式", 40000);
        break;
    case kPageReplaceStr:
        replace_kind_ = option_list("替换方式", 40001);
        pad_with_spaces_ = check_box("补足方式", 20067);
        break;
    case kPageSplitDic:
        decision_kind_ = option_list("替换判断方式", 40001);
        split_method_[page] = option_list("分割方式", 40002);
        break;
    case kPageJoinDic:
        split_method_[page] = option_list("分割方式", 40003);
        break;
    case kPageSearchUni:
        unicode_mode_ = option_list("UniCode查找模式", 40010);
        unicode_overlap_ = check_box("UniCode排除重叠项", 20117);
        break;
    case kPageSearchAsc:
        ascii_mode_ = option_list("ASCII查找模式", 40009);
        ascii_overlap_ = check_box("ASCII排除重叠项", 20116);
        break;
    case kPageClearUnuse:
        clear_method_ = option_list("清除方式", 40004);
        break;
    case kPageSearchText:
        text_format_[page] = option_list("文本资源格式", 40007);
        break;
    case kPageRepText:
        text_format_[page] = option_list("文本资源格式", 40008);
        break;
    case kPageFormatConv:
        convert_format_ = option_list("转换格式", 40005);
        break;
    case kPageSearchDelphiAscII:
        delphi_mode_ = option_list("Delphi字串查找模式", 40006);
        break;
    case kPageProTest: {
        test_file_box_ = new QLineEdit(frame);
        named(test_file_box_, "测试文件名");
        SetTag(test_file_box_, 20118);
        grid->addWidget(test_file_box_, row++, 0, 1, 3);
        auto range_row = [&](const char* label_name, int label_tag, const char* box_name, QLineEdit*& box) {
            auto* label = new QLabel(frame);
            named(label, label_name);
            SetTag(label, label_tag);
            box = new QLineEdit(frame);
            named(box, box_name);
            box->setMaximumWidth(90);
            auto* up = new QToolButton(frame);
            named(up, (std::string(box_name) + "U").c_str());
            up->setArrowType(Qt::UpArrow);
            auto* down = new QToolButton(frame);
            named(down, (std::string(box_name) + "L").c_str());
            down->setArrowType(Qt::DownArrow);
            auto* line = new QHBoxLayout;
            line->addWidget(box);
            line->addWidget(up);
            line->addWidget(down);
            line->addStretch();
            grid->addWidget(label, row, 0);
            grid->addLayout(line, row, 1);
            ++row;
        };
        range_row("Label6", 20016, "RepMin", rep_min_);
        range_row("Label5", 20017, "RepMax", rep_max_);
        break;
    }
    default:
        break;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto command_button = [&](const char* name, int tag) {
        auto* button = new QPushButton(frame);
        named(button, name);
        SetTag(button, tag);
        button->setMinimumWidth(120);
        buttons->addWidget(button);
    };
    command_button(layout.command, layout.command_tag);
    if (page == kPageProTest) {
        command_button("还原", 20013);
        command_button("测试", 20014);
    }
    grid->addLayout(buttons, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    return frame;
}

void MainWindow::WireOptions() {
    for (int page = 0; page < kPages; ++page) {
        if (program_boxes_[page]) {
            connect(program_boxes_[page], &QLineEdit::textChanged, this, [this] { ProgramBoxChanged(); });
            connect(browse_program_[page], &QPushButton::clicked, this, [this] { BrowseProgramFile(); });
        }
        if (comparison_boxes_[page]) {
            connect(comparison_boxes_[page], &QLineEdit::textChanged, this, [this] { ComparisonBoxChanged(); });
            connect(choose_comparison_[page], &QPushButton::clicked, this, [this] { ChooseComparisonFile(); });
        }
        if (split_method_[page])
            connect(split_method_[page], &QComboBox::currentIndexChanged, this,
                    [this](int index) { context_.state.SplitMethod = index; });
        if (text_format_[page])
            connect(text_format_[page], &QComboBox::currentIndexChanged, this,
                    [this, page](int index) { TextResourceFormatChosen(page, index); });
    }
    connect(dictionary_box_, &QLineEdit::textChanged, this, [this] {
        context_.state.DictionaryFileName = BoxPath(dictionary_box_);
    });
    connect(choose_dictionary_, &QPushButton::clicked, this, [this] { ChooseDictionaryFile(); });
    connect(ascii_mode_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ascii_overlap_->setEnabled(index > 0); });
    ascii_overlap_->setEnabled(ascii_mode_->currentIndex() > 0);
    connect(delphi_mode_, &QComboBox::currentIndexChanged, this,
            [this](int index) { delphi_unrestricted_ = index != 0; });
    connect(search_mode_, &QComboBox::currentIndexChanged, this,
            [this](int index) { vb_unrestricted_ = index != 0; });
    connect(decision_kind_, &QComboBox::currentIndexChanged, this, [this](int index) { DecisionKindClicked(index); });
    if (rep_min_) {
        rep_min_box_.初始化(rep_min_, findChild<QToolButton*>(QStringLiteral("RepMinU")),
                           findChild<QToolButton*>(QStringLiteral("RepMinL")), 1, 1, 1);
        rep_max_box_.初始化(rep_max_, findChild<QToolButton*>(QStringLiteral("RepMaxU")),
                           findChild<QToolButton*>(QStringLiteral("RepMaxL")), 0, 0, 0);
    }
}

void MainWindow::WireCommands() {
    auto button = [this](int page, const char* name) {
        for (auto* b : frames_[page]->findChildren<QPushButton*>(QString::fromUtf8(name))) return b;
        return static_cast<QPushButton*>(nullptr);
    };
    // Commands run off the UI thread on a snapshot of what they read, taken
    // here when the button is clicked; what they hand back is stored by
    // FinishCommand on the UI thread.
    using Check = CommandSpec::Check;

    auto scan = [this](auto search, int mode, QCheckBox* overlap) {
        const CommandState snapshot = context_.state;
        CommandSpec spec;
        spec.check = Check::kProgram;
        spec.check_argument = false;
        ScanRequest request;
        request.program_file = snapshot.ProgramFileName;
        request.comparison_file = snapshot.ComparisonFileName;
        request.mode = mode;
        request.exclude_overlap = overlap && overlap->isEnabled() && overlap->isChecked();
        spec.run = [search, request, snapshot](const Environment& env) { return search(request, snapshot, env); };
        RunCommand(std::move(spec));
    };
    // The VB and Delphi lists' clicks set the unrestricted flags; the scans read them as their mode.
    connect(button(kPageSearchStr, "查找"), &QPushButton::clicked, this,
            [=, this] { scan(&SearchVB, vb_unrestricted_ ? 1 : 0, nullptr); });
    connect(button(kPageSearchUni, "查找UniCode"), &QPushButton::clicked, this,
            [=, this] { scan(&SearchUnicode, unicode_mode_->currentIndex(), unicode_overlap_); });
    connect(button(kPageSearchAsc, "查找ASCII"), &QPushButton::clicked, this,
            [=, this] { scan(&SearchAscii, ascii_mode_->currentIndex(), ascii_overlap_); });
    connect(button(kPageSearchDelphiAscII, "查找Delphi字串"), &QPushButton::clicked, this,
            [=, this] { scan(&SearchDelphi, delphi_unrestricted_ ? 1 : 0, nullptr); });

    auto replace_options = [this] {
        ReplaceOptions options;
        options.kind = static_cast<StringKind>(replace_kind_->currentIndex());
        options.PadWithSpaces = pad_with_spaces_->isChecked();
        return options;
    };
    auto reset_range = [this](const CommandResult& result) {
        // After every replace run the range of selective replace spans the
        // entries read; a run that read none (its files could not be read)
        // leaves the empty range 1 to 0.
        const auto count =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(result.entries_read, 0, INT32_MAX));
        rep_min_box_.初始化(rep_min_, findChild<QToolButton*>(QStringLiteral("RepMinU")),
                           findChild<QToolButton*>(QStringLiteral("RepMinL")), 1, count, 1);
        rep_max_box_.初始化(rep_max_, findChild<QToolButton*>(QStringLiteral("RepMaxU")),
                           findChild<QToolButton*>(QStringLiteral("RepMaxL")), 1, count, count);
    };
    connect(button(kPageReplaceStr, "替换"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.check = Check::kProgram;
        spec.check_argument = true;
        const ReplaceOptions options = replace_options();
        spec.run = [options, snapshot = CommandState(context_.state)](const Environment&) {
            return ReplaceStrings(snapshot, options);
        };
        spec.after = reset_range;
        RunCommand(std::move(spec));
    });
    connect(button(kPageProTest, "选择性替换"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.check = Check::kProgram;
        spec.check_argument = true;
        const ReplaceOptions options = replace_options();
        const std::int32_t lower = rep_min_box_.值();
        const std::int32_t upper = rep_max_box_.值();
        spec.run = [options, lower, upper, snapshot = CommandState(context_.state)](const Environment&) {
            return SelectiveReplace(snapshot, options, lower, upper);
        };
        RunCommand(std::move(spec));
    });
    connect(button(kPageProTest, "还原"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.move_on_failure = false;
        spec.message_after_enable = true;
        spec.run = [snapshot = CommandState(context_.state)](const Environment&) { return RestoreProgramFile(snapshot); };
        RunCommand(std::move(spec));
    });
    connect(button(kPageProTest, "测试"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.off_thread = false;
        spec.move_on_failure = false;
        spec.message_after_enable = true;
        spec.run = [this](const Environment&) { return TestProgramFile(context_.state, shell_); };
        RunCommand(std::move(spec));
    });
    connect(button(kPageEditDic, "编辑"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.check = Check::kComparison;
        spec.off_thread = false;
        spec.check_failed = [this] { boxes_.Show(MessageText(80048)); };
        spec.run = [this](const Environment&) { return EditComparisonFile(context_.state, shell_); };
        RunCommand(std::move(spec));
    });

    auto comparison_command = [this](bool with_dictionary,
                                             std::function<CommandResult(const CommandState&)> run) {
        CommandSpec spec;
        spec.check = Check::kComparison;
        spec.check_argument = with_dictionary;
        spec.run = [run = std::move(run), snapshot = CommandState(context_.state)](const Environment&) {
            return run(snapshot);
        };
        RunCommand(std::move(spec));
    };
    connect(button(kPageSplitDic, "分割对照文件"), &QPushButton::clicked, this, [=, this] {
        const int method = split_method_[kPageSplitDic]->currentIndex();
        const bool in_bytes = measure_fit_in_bytes_;
        comparison_command(false, [method, in_bytes](const CommandState& snapshot) {
            return SplitComparisonFile(snapshot, method, in_bytes);
        });
    });
    connect(button(kPageJoinDic, "合并对照文件"), &QPushButton::clicked, this, [=, this] {
        const int method = split_method_[kPageJoinDic]->currentIndex();
        comparison_command(false, [method](const CommandState& snapshot) {
            return MergeComparisonFile(snapshot, method);
        });
    });
    connect(button(kPageTranNew, "翻译新版本"), &QPushButton::clicked, this,
            [=, this] { comparison_command(true, [](const CommandState& snapshot) {
                return TranslateNewVersion(snapshot);
            }); });
    connect(button(kPageClearUnuse, "清除冗余项"), &QPushButton::clicked, this, [=, this] {
        const int method = clear_method_->currentIndex();
        comparison_command(false, [method](const CommandState& snapshot) {
            return ClearRedundantItems(snapshot, method);
        });
    });
    connect(button(kPageFormatConv, "格式转换"), &QPushButton::clicked, this, [=, this] {
        const int format = convert_format_->currentIndex();
        comparison_command(false, [format](const CommandState& snapshot) {
            return ConvertFormat(snapshot, format);
        });
    });
    connect(button(kPageSearchText, "查找文本"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.check = Check::kProgram;
        spec.run = [snapshot = CommandState(context_.state)](const Environment&) { return SearchText(snapshot); };
        RunCommand(std::move(spec));
    });
    connect(button(kPageRepText, "替换文本"), &QPushButton::clicked, this, [=, this] {
        CommandSpec spec;
        spec.check = Check::kProgram;
        spec.run = [snapshot = CommandState(context_.state)](const Environment&) { return ReplaceText(snapshot); };
        RunCommand(std::move(spec));
    });
}

// ---- start-up ---------------------------------------------------------------

void MainWindow::Start() {
    BuildLanguageMenu();
    // Addresses of the maker: an empty one hides its menu item.
    my_web_->setVisible(!Address("HomePage").isEmpty());
    my_forum_->setVisible(!Address("ProductPage").isEmpty());
    my_email_->setVisible(!Address("SupportMail").isEmpty());
    InitRangeBoxes();
    current_page_ = -1;
    ShowPage(kPageSearchAsc);
}

void MainWindow::InitRangeBoxes() {
    rep_min_box_.初始化(rep_min_, findChild<QToolButton*>(QStringLiteral("RepMinU")),
                       findChild<QToolButton*>(QStringLiteral("RepMinL")), 1, 1, 1);
    rep_max_box_.初始化(rep_max_, findChild<QToolButton*>(QStringLiteral("RepMaxU")),
                       findChild<QToolButton*>(QStringLiteral("RepMaxL")), 0, 0, 0);
}

void MainWindow::BuildLanguageMenu() {
    SharedState& state = context_.state;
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
        if (state.CurLanguage >= 0 && state.CurLanguage < language_actions_.size())
            language_actions_[state.CurLanguage]->setChecked(true);
    }
    ApplyLanguage(this, state, context_.ini);
}

void MainWindow::ChooseLanguage(int index) {
    SharedState& state = context_.state;
    if (index < 0 || index >= static_cast<int>(state.Languages.size())) return;
    if (state.CurLanguage >= 0 && state.CurLanguage < language_actions_.size())
        language_actions_[state.CurLanguage]->setChecked(false);
    state.CurLanguage = static_cast<std::int16_t>(index);
    language_actions_[index]->setChecked(true);
    state.CurLanguageName = state.Languages[index];
    context_.ini.SelectIniFile(u"Tralkin", u"Normal");
    try {
        context_.ini.WriteIniValue(u"CurLanguage", QString::number(index).toStdU16String());
    } catch (const IniWriteError& e) {
        // The switch goes on; only the remembered choice is lost.
        boxes_.Show(QStringLiteral("%1\n%2").arg(QString::fromUtf8(IniWriteError::Description()), Render(e.Reason())));
    }
    LoadMessageTable(state, context_.ini, context_.messages);
    ApplyLanguage(this, state, context_.ini);
    if (current_page_ >= 0) SetWindowTitle(page_actions_[current_page_]->text());
}

// ---- pages --------------------------------------------------------------------

void MainWindow::ShowPage(int page) {
    if (page == current_page_ || page < 0 || page >= kPages) return;
    if (current_page_ >= 0) {
        SlidePage(false);
        SetPageActive(current_page_, false);
    }
    current_page_ = page;
    SetPageActive(page, true);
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
    QGroupBox* frame = frames_[current_page_];
    if (slide_ && slide_->state() == QAbstractAnimation::Running) slide_->setCurrentTime(slide_->duration());
    if (!show) {
        // The leaving page goes at once; only the arriving one slides.
        frame->hide();
        return;
    }
    frame->show();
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
    slide_->setStartValue(QPoint(home.x() + centralWidget()->width(), home.y()));
    slide_->setEndValue(home);
    frame->move(slide_->startValue().toPoint());
    slide_->start();
}

void MainWindow::SetPageActive(int page, bool active) {
    page_actions_[page]->setChecked(active);
    if (active) SetWindowTitle(page_actions_[page]->text());
    const std::u16string_view suffix = PageComparisonSuffix(page);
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
    if (program_boxes_[page]) program_boxes_[page]->setText(program);
    if (comparison_boxes_[page]) comparison_boxes_[page]->setText(comparison);
    // The lists' positions come from the shared state, so their click handling
    // (which stores them there) is not needed; the format's locking is.
    if (split_method_[page]) SelectPositionQuietly(split_method_[page], split);
    if (text_format_[page]) {
        SelectPositionQuietly(text_format_[page], format);
        TextResourceFormatChosen(page, text_format_[page]->currentIndex());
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
    replace_kind_->setCurrentIndex(static_cast<int>(kind));
}

void MainWindow::PresetDecisionKind() {
    const int kind = static_cast<int>(KindForComparisonFile(context_.state.ComparisonFileName));
    {
        const QSignalBlocker quiet(decision_kind_);
        decision_kind_->setCurrentIndex(kind < decision_kind_->count() ? kind : -1);
    }
    // Setting the position runs its click handling, changed or not.
    DecisionKindClicked(decision_kind_->currentIndex());
}

void MainWindow::DecisionKindClicked(int index) {
    // The kinds held in code-page bytes (ASCII, Delphi) measure the fit in
    // bytes, the UTF-16 kinds in characters; no selection keeps the flag.
    if (const StringKindRow* row = FindStringKind(static_cast<StringKind>(index)))
        measure_fit_in_bytes_ = row->fit_in_bytes;
}

void MainWindow::TextResourceFormatChosen(int page, int index) {
    SharedState& state = context_.state;
    state.TextResourceFormat = index;
    QLineEdit* box = comparison_boxes_[page];
    if (!box) return;
    const bool fixed = index >= kTextFormatDictionary1 && index <= kTextFormatHotkeys;
    box->setReadOnly(fixed);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, fixed ? QApplication::palette().color(QPalette::ToolTipBase)
                                           : QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
    choose_comparison_[page]->setEnabled(!fixed);
    if (!fixed) return;
    std::filesystem::path path;
    if (index == kTextFormatHotkeys)
        path = AppPath(state.AppDir, kHotkeyPlaceholderName);
    else
        path = ConversionDictionaryPath(state.AppDir, context_.messages, index);
    box->setText(Q(path));
}

// ---- file boxes ----------------------------------------------------------------

std::filesystem::path MainWindow::BoxPath(const QLineEdit* box) const {
    return std::filesystem::path(box->text().toStdU16String());
}

void MainWindow::ProgramBoxChanged() {
    if (current_page_ < 0 || !program_boxes_[current_page_]) return;
    context_.state.ProgramFileName = BoxPath(program_boxes_[current_page_]);
}

void MainWindow::ComparisonBoxChanged() {
    if (current_page_ < 0 || !comparison_boxes_[current_page_]) return;
    context_.state.ComparisonFileName = BoxPath(comparison_boxes_[current_page_]);
    PresetReplaceKind();
    PresetDecisionKind();
}

void MainWindow::ProposeFromProgramFile(int page, const QString& file) {
    program_boxes_[page]->setText(file);
    QLineEdit* comparison = comparison_boxes_[page];
    if (comparison && !comparison->isReadOnly()) comparison->setText(file + page_extension_);
    test_file_box_->setText(file);
}

void MainWindow::BrowseProgramFile() {
    const int page = current_page_;
    if (page < 0 || !program_boxes_[page]) return;
    FileDialogArgs args;
    const int format = context_.state.TextResourceFormat;
    if (page == kPageSearchText || page == kPageRepText)
        args.filter = MessageText(format == 1 || format == 2 ? 80074 : 80062);
    else
        args.filter = MessageText(80063);
    args.filter_index = 1;
    args.title = MessageText(80064);
    args.owner = this;
    args.flags = kOfnExplorer;
    args.file_must_exist = true;
    args.hide_read_only = true;
    if (!ShowOpenDialog(args)) return;
    ProposeFromProgramFile(page, args.file.value(0));
}

void MainWindow::ChooseComparisonFile() {
    const int page = current_page_;
    if (page < 0 || !comparison_boxes_[page]) return;
    FileDialogArgs args;
    args.filter = MessageText(page == kPageSearchText || page == kPageRepText ? 80067 : 80068);
    args.filter_index = 1;
    args.title = MessageText(80069);
    args.owner = this;
    args.flags = kOfnExplorer;
    args.file_must_exist = true;
    args.hide_read_only = true;
    // The pages whose command writes a new comparison file ask where to save it.
    static constexpr std::array<int, 6> kWritingPages = {kPageSearchStr, kPageJoinDic, kPageSearchUni,
                                                         kPageSearchAsc, kPageSearchText, kPageSearchDelphiAscII};
    const bool save = std::find(kWritingPages.begin(), kWritingPages.end(), page) != kWritingPages.end();
    if (save) args.file_must_exist = false;
    if (!(save ? ShowSaveDialog(args) : ShowOpenDialog(args))) return;
    comparison_boxes_[page]->setText(args.file.value(0));
}

void MainWindow::ChooseDictionaryFile() {
    FileDialogArgs args;
    args.filter = MessageText(80070);
    args.filter_index = 1;
    args.title = MessageText(80071);
    args.owner = this;
    args.flags = kOfnExplorer;
    args.file_must_exist = true;
    args.hide_read_only = true;
    if (!ShowOpenDialog(args)) return;
    dictionary_box_->setText(args.file.value(0));
}

void MainWindow::DropFiles(QLineEdit* box, const QList<QUrl>& urls) {
    if (urls.isEmpty() || box->isReadOnly()) return;
    const QString file = urls.first().toLocalFile();
    if (file.isEmpty() || QFileInfo(file).isDir()) return;
    const int page = box->property("page").toInt();
    if (box == dictionary_box_ || box == comparison_boxes_[page]) {
        box->setText(file);
    } else if (box == program_boxes_[page]) {
        ProposeFromProgramFile(page, file);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls() && !box->isReadOnly()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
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
    if (running_ || current_page_ < 0) return;
    bool inputs_ok = true;
    if (spec.check == CommandSpec::Check::kProgram) inputs_ok = CheckProgramInputs(spec.check_argument);
    if (spec.check == CommandSpec::Check::kComparison) inputs_ok = CheckComparisonInputs(spec.check_argument);
    if (!inputs_ok) {
        if (spec.check_failed) spec.check_failed();
        emit commandFinished();
        return;
    }

    running_ = frames_[current_page_];
    running_->setEnabled(false);
    // The menus would move to another page while this one waits for its command.
    menuBar()->setEnabled(false);

    auto guarded = [run = spec.run, env = environment_.get()]() -> CommandResult {
        try {
            return run(*env);
        } catch (const std::exception& e) {
            return CommandResult::Failed(
                Message::Number(kMsgCommandStopped, {QString::fromLocal8Bit(e.what()).toStdU16String()}));
        }
    };
    if (!spec.off_thread) {
        FinishCommand(spec, guarded());
        return;
    }
    busy_->setRange(0, 0);  // busy until the command reports progress
    busy_->show();
    watcher_ = new QFutureWatcher<CommandResult>(this);
    connect(watcher_, &QFutureWatcher<CommandResult>::finished, this, [this, spec] {
        const CommandResult result = watcher_->result();
        watcher_->deleteLater();
        watcher_ = nullptr;
        FinishCommand(spec, result);
    });
    watcher_->setFuture(QtConcurrent::run(guarded));
}

void MainWindow::FinishCommand(const CommandSpec& spec, const CommandResult& result) {
    busy_->hide();
    StoreResult(context_.state, result);
    const QString text = Render(result.message);
    if (!spec.message_after_enable && !text.isEmpty()) boxes_.Show(text);
    if (spec.after) spec.after(result);
    running_->setEnabled(true);
    menuBar()->setEnabled(true);
    running_ = nullptr;
    if (spec.message_after_enable && !text.isEmpty()) boxes_.Show(text);
    if (result.ok || spec.move_on_failure) {
        const int next = context_.state.AutoFormChange[current_page_];
        ShowPage(next);  // a target outside the pages leaves this one in front
    }
    emit commandFinished();
}

// ---- help, settings, about -------------------------------------------------------

QString MainWindow::Address(const char* key) const {
    context_.ini.SelectIniFile(u"Tralkin", u"Normal");
    return Q(context_.ini.ReadIniValue(QString::fromLatin1(key).toStdU16String(), u""));
}

void MainWindow::OpenHelpDocument(int name_message, int missing_message) {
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
    if (address.isEmpty()) return;
    LaunchRequest request;
    request.program = std::filesystem::path(address.toStdU16String());
    (void)shell_.OpenDocument(request);
}

void MainWindow::ShowSettingsDialog() {
    {
        设置 dialog(context_, boxes_, this);
        dialog.exec();
    }
    context_.ini.SelectIniFile(u"Tralkin", u"Normal");
    LoadSettings(context_.state.settings, context_.ini);
}

void MainWindow::ShowAboutDialog() {
    if (!about_)
        about_ = new 关于对话框(Q(context_.state.VersionText), Address("HomePage"), Address("SupportMail"),
                              [this](const QString& address) { OpenAddress(address); }, this);
    about_->显示(this);
}
}  // namespace tralkin
