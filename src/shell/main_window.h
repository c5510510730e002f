// 主窗体 (main window): the stack of fourteen pages, one per command, the
// menus that bring them to the front, the file boxes kept in step with the
// shared file names, and the frame every command runs in.
#pragma once

#include <QFutureWatcher>
#include <QMainWindow>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/command.h"
#include "shell/command_frame.h"
#include "shell/numeric_input_box.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QToolButton;
class QUrl;

namespace tralkin {

struct AppContext;
class MessageBoxes;
class Shell;
class 关于对话框;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kPages = 14;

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

    [[nodiscard]] int CurrentPage() const { return current_page_; }
    [[nodiscard]] QString PageExtension() const { return page_extension_; }
    [[nodiscard]] QGroupBox* Frame(int page) const { return frames_.at(page); }
    [[nodiscard]] QLineEdit* ProgramBox(int page) const { return program_boxes_.at(page); }
    [[nodiscard]] QLineEdit* ComparisonBox(int page) const { return comparison_boxes_.at(page); }
    [[nodiscard]] QAction* PageAction(int page) const { return page_actions_.at(page); }
    [[nodiscard]] const QList<QAction*>& LanguageActions() const { return language_actions_; }
    [[nodiscard]] 数字输入框& RepMinBox() { return rep_min_box_; }
    [[nodiscard]] 数字输入框& RepMaxBox() { return rep_max_box_; }
    [[nodiscard]] bool DelphiUnrestricted() const { return delphi_unrestricted_; }
    [[nodiscard]] bool VBUnrestricted() const { return vb_unrestricted_; }
    [[nodiscard]] bool MeasureFitInBytes() const { return measure_fit_in_bytes_; }

    // The text of a message of the current language.
    [[nodiscard]] QString MessageText(int number) const;
    [[nodiscard]] QString Render(const Message& message) const;

signals:
    // A command has run through its frame (also when its check failed).
    void commandFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildPages();
    QGroupBox* BuildPage(int page);
    void WireCommands();
    void WireOptions();
    void SelectPositionQuietly(QComboBox* list, int position);
    void DecisionKindClicked(int index);
    void ProgramBoxChanged();
    void ComparisonBoxChanged();
    void ProposeFromProgramFile(int page, const QString& file);
    void TextResourceFormatChosen(int page, int index);
    void OpenHelpDocument(int name_message, int missing_message);
    void OpenAddress(const QString& address);
    void ShowSettingsDialog();
    void ShowAboutDialog();
    void FinishCommand(const CommandSpec& spec, const CommandResult& result);
    [[nodiscard]] QString Address(const char* key) const;
    [[nodiscard]] std::filesystem::path BoxPath(const QLineEdit* box) const;

    AppContext& context_;
    MessageBoxes& boxes_;
    Shell& shell_;

    std::array<QGroupBox*, kPages> frames_{};           // Frame
    std::array<QLabel*, kPages> msg_{};                  // msg: the page descriptions
    std::array<QLabel*, 21> l_{};                        // l: labels naming the boxes
    std::array<QLineEdit*, kPages> program_boxes_{};     // 程序文件名
    std::array<QPushButton*, kPages> browse_program_{};  // 浏览程序文件名
    std::array<QLineEdit*, kPages> comparison_boxes_{};  // 对照文件名
    std::array<QPushButton*, kPages> choose_comparison_{};  // 选择对照文件
    QLineEdit* dictionary_box_ = nullptr;         // 字典文件名
    QPushButton* choose_dictionary_ = nullptr;    // 选择字典文件
    QLineEdit* test_file_box_ = nullptr;          // 测试文件名

    QComboBox* search_mode_ = nullptr;            // 查找模式 (VB search mode)
    QComboBox* replace_kind_ = nullptr;           // 替换方式 (replace method)
    QCheckBox* pad_with_spaces_ = nullptr;        // 补足方式 (padding method)
    QComboBox* decision_kind_ = nullptr;          // 替换判断方式 (replace decision)
    std::array<QComboBox*, kPages> split_method_{};  // 分割方式 (split method), pages 3 and 4
    QComboBox* unicode_mode_ = nullptr;           // UniCode查找模式
    QCheckBox* unicode_overlap_ = nullptr;        // UniCode排除重叠项 (exclude overlapping items)
    QComboBox* ascii_mode_ = nullptr;             // ASCII查找模式
    QCheckBox* ascii_overlap_ = nullptr;          // ASCII排除重叠项
    QComboBox* clear_method_ = nullptr;           // 清除方式 (clear method)
    std::array<QComboBox*, kPages> text_format_{};   // 文本资源格式 (text resource format), pages 9 and 10
    QComboBox* convert_format_ = nullptr;         // 转换格式 (convert format)
    QComboBox* delphi_mode_ = nullptr;            // Delphi字串查找模式
    QLineEdit* rep_min_ = nullptr;                // RepMin
    QLineEdit* rep_max_ = nullptr;                // RepMax
    数字输入框 rep_min_box_;
    数字输入框 rep_max_box_;
    QProgressBar* busy_ = nullptr;

    std::array<QAction*, kPages> page_actions_{};
    QMenu* language_menu_ = nullptr;              // m语言
    QList<QAction*> language_actions_;            // mL
    QAction* my_web_ = nullptr;
    QAction* my_forum_ = nullptr;
    QAction* my_email_ = nullptr;
    关于对话框* about_ = nullptr;

    int current_page_ = -1;
    QString page_extension_;
    bool delphi_unrestricted_ = false;   // the Delphi scan's unrestricted flag
    bool vb_unrestricted_ = false;       // the VB scan's unrestricted flag
    bool measure_fit_in_bytes_ = false;  // MeasureFitInBytes, from 替换判断方式
    bool syncing_ = false;
    bool slide_animation_ = false;
    QPropertyAnimation* slide_ = nullptr;

    QWidget* running_ = nullptr;  // the page disabled by the command that runs
    std::unique_ptr<GuiEnvironment> environment_;
    QFutureWatcher<CommandResult>* watcher_ = nullptr;
};

}  // namespace tralkin
