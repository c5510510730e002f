// 主窗体 (main window): the stack of fourteen pages, one per command, the
// menus that bring them to the front, the file boxes kept in step with the
// shared file names, and the frame every command runs in. What differs from
// page to page is in the page table (pages/page_table.h).
#pragma once

#include <QFutureWatcher>
#include <QMainWindow>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "config/settings.h"
#include "core/command.h"
#include "shell/command_frame.h"
#include "shell/numeric_input_box.h"
#include "shell/pages/page_table.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QUrl;

namespace tralkin {

struct AppContext;
class MessageBoxes;
class Shell;
class 关于对话框;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(AppContext& context, MessageBoxes& boxes, Shell& shell, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up after the settings and the message table: the language menu and
    // captions, then the window prepared and page 7 shown.
    void Start();

    void ShowPage(int page);
    void SetPageActive(int page, bool active);
    void LoadPageBoxes(int page);
    void PresetReplaceKind();
    void PresetDecisionKind();
    void SetWindowTitle(const QString& caption);
    // The slide of the page CurrentPage in (show) or out; a short animation
    // where the platform draws, none where it does not.
    void SlidePage(bool show);
    [[nodiscard]] static bool SlideAnimationWanted();
    void SetSlideAnimation(bool on) { slide_animation_ = on; }
    [[nodiscard]] bool SlideAnimation() const { return slide_animation_; }
    [[nodiscard]] bool CheckProgramInputs(bool check_comparison);
    [[nodiscard]] bool CheckComparisonInputs(bool with_dictionary);
    bool ShowInputProblems(const std::vector<Message>& probe_errors, const Message& problems);
    void InitRangeBoxes();
    // After a replace run the range of selective replace spans the entries read.
    void SpanRangeBoxes(std::int32_t entries);
    // 文本资源格式 (text resource format) chosen on a page: stored in the
    // shared state; the conversion formats lock the page's comparison box on
    // their fixed dictionary.
    void TextResourceFormatChosen(int page, int index);

    void BuildLanguageMenu();
    void ChooseLanguage(int index);

    // The browse buttons of the page shown.
    void BrowseProgramFile();
    void ChooseComparisonFile();
    void ChooseDictionaryFile();
    // Files dropped on a file box: the first is taken, a folder ignored.
    void DropFiles(QLineEdit* box, const QList<QUrl>& urls);

    // The command frame: check, disable the page, run, enable, move on.
    void RunCommand(CommandSpec spec);
    [[nodiscard]] bool CommandRunning() const { return running_ != nullptr; }

    // What the pages' options and commands reach; the state only on the UI thread.
    [[nodiscard]] SharedState& State();
    [[nodiscard]] PageOptions& Options() { return options_; }
    [[nodiscard]] MessageBoxes& Boxes() { return boxes_; }
    [[nodiscard]] Shell& DesktopShell() { return shell_; }

    [[nodiscard]] int CurrentPage() const { return current_page_; }
    [[nodiscard]] QString PageExtension() const { return page_extension_; }
    [[nodiscard]] QGroupBox* Frame(int page) const { return pages_.at(page).frame; }
    [[nodiscard]] QLineEdit* ProgramBox(int page) const { return pages_.at(page).program; }
    [[nodiscard]] QLineEdit* ComparisonBox(int page) const { return pages_.at(page).comparison; }
    [[nodiscard]] QAction* PageAction(int page) const { return pages_.at(page).action; }
    [[nodiscard]] const QList<QAction*>& LanguageActions() const { return language_actions_; }
    [[nodiscard]] 数字输入框& RepMinBox() { return rep_min_box_; }
    [[nodiscard]] 数字输入框& RepMaxBox() { return rep_max_box_; }
    [[nodiscard]] bool DelphiUnrestricted() const { return Unrestricted(StringKind::kDelphi); }
    [[nodiscard]] bool VBUnrestricted() const { return Unrestricted(StringKind::kVB); }
    [[nodiscard]] bool MeasureFitInBytes() const { return options_.measure_fit_in_bytes; }

    // The text of a message of the current language.
    [[nodiscard]] QString MessageText(int number) const;
    [[nodiscard]] QString Render(const Message& message) const;

signals:
    // A command has run through its frame (also when its check failed).
    void commandFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While a command runs on its worker: asks whether to stop it; if so, the
    // command is cancelled and the window closes when its result arrives.
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls of a page that the window itself keeps in step.
    struct PageWidgets {
        QGroupBox* frame = nullptr;          // Frame
        QAction* action = nullptr;           // its menu item
        QLineEdit* program = nullptr;        // 程序文件名 (program file name)
        QPushButton* browse = nullptr;       // 浏览程序文件名 (browse program file name)
        QLineEdit* comparison = nullptr;     // 对照文件名 (comparison file name)
        QPushButton* choose = nullptr;       // 选择对照文件 (choose comparison file)
    };

    void BuildMenus();
    void AddPageItems(QMenu* menu);
    void BuildPages();
    QGroupBox* BuildPage(const PageRow& row);
    void WireFileBoxes();
    void InitRange(数字输入框& box, const QString& name, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t value);
    void SelectPositionQuietly(QComboBox* list, int position);
    void ProgramBoxChanged();
    void ComparisonBoxChanged();
    void ProposeFromProgramFile(int page, const QString& file);
    void OpenHelpDocument(int name_message, int missing_message);
    void OpenAddress(const QString& address);
    void ShowSettingsDialog();
    void ShowAboutDialog();
    void FinishCommand(const CommandSpec& spec, const CommandResult& result);
    [[nodiscard]] bool Unrestricted(StringKind kind) const {
        return options_.search.at(static_cast<std::size_t>(kind)).unrestricted;
    }
    [[nodiscard]] QString Address(const char* key) const;
    [[nodiscard]] std::filesystem::path BoxPath(const QLineEdit* box) const;

    AppContext& context_;
    MessageBoxes& boxes_;
    Shell& shell_;

    std::array<PageWidgets, kPageCount> pages_{};
    QLineEdit* dictionary_box_ = nullptr;         // 字典文件名 (dictionary file name)
    QPushButton* choose_dictionary_ = nullptr;    // 选择字典文件 (choose dictionary file)
    QLineEdit* test_file_box_ = nullptr;          // 测试文件名 (test file name)
    PageOptions options_;
    数字输入框 rep_min_box_;                      // behind RepMin
    数字输入框 rep_max_box_;                      // behind RepMax
    QProgressBar* busy_ = nullptr;

    QMenu* language_menu_ = nullptr;              // m语言 (language menu)
    QList<QAction*> language_actions_;            // mL
    QAction* my_web_ = nullptr;
    QAction* my_forum_ = nullptr;
    QAction* my_email_ = nullptr;
    关于对话框* about_ = nullptr;

    int current_page_ = -1;
    QString page_extension_;
    bool slide_animation_ = false;
    QPropertyAnimation* slide_ = nullptr;

    QWidget* running_ = nullptr;  // the page disabled by the command that runs
    bool close_when_finished_ = false;  // the user closed the window and stopped the command
    std::unique_ptr<GuiEnvironment> environment_;
    QFutureWatcher<CommandResult>* watcher_ = nullptr;
};

}  // namespace tralkin
