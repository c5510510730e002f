// Page 11: selective replace over a range of entries, restore and test run.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <string>

#include "config/pages.h"
#include "replace/program_commands.h"
#include "replace/replace_engine.h"
#include "replace/selective_replace.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

namespace {

// A range box: its label, the text box and its up (name + "U") and down (name + "L") buttons.
void RangeRow(PageForm& form, const char* label_name, int label_tag, const char* box_name) {
    form.Label(label_name, label_tag);
    auto* box = new QLineEdit(form.Frame());
    form.Name(box, box_name);
    box->setMaximumWidth(90);
    auto* line = new QHBoxLayout;
    line->addWidget(box);
    for (const auto& [suffix, arrow] : {std::pair{"U", Qt::UpArrow}, std::pair{"L", Qt::DownArrow}}) {
        auto* button = new QToolButton(form.Frame());
        form.Name(button, (std::string(box_name) + suffix).c_str());
        button->setArrowType(arrow);
        line->addWidget(button);
    }
    line->addStretch();
    form.Grid()->addLayout(line, form.Row(), 1);
    form.NextRow();
}

CommandSpec SelectiveReplaceCommand(MainWindow& window) {
    const std::int32_t lower = window.RepMinBox().值();
    const std::int32_t upper = window.RepMaxBox().值();
    return SnapshotCommand(
        window.State(), CommandSpec::Check::kProgram, true,
        [options = ChosenReplaceOptions(window.Options()), lower, upper](const CommandState& snapshot,
                                                                         const Environment&) {
            return SelectiveReplace(snapshot, options, lower, upper);
        });
}

// Restore and test end where they are when they fail, and show their message
// once the page is enabled again. Restore goes back one run, or to the
// program as it was before its first replace (PROGRAM.orig).
template <CommandResult (*Restore)(const CommandState&)>
CommandSpec RestoreCommand(MainWindow& window) {
    CommandSpec spec = SnapshotCommand(window.State(), CommandSpec::Check::kNone, false,
                                       [](const CommandState& snapshot, const Environment&) { return Restore(snapshot); });
    spec.move_on_failure = false;
    spec.message_after_enable = true;
    return spec;
}

CommandSpec TestCommand(MainWindow& window) {
    CommandSpec spec;
    // It only starts the program: quick, and on the UI thread.
    spec.off_thread = false;
    spec.move_on_failure = false;
    spec.message_after_enable = true;
    spec.run = [&window](const Environment&) { return TestProgramFile(window.State(), window.DesktopShell()); };
    return spec;
}

}  // namespace

PageRow SelectiveReplacePage() {
    PageRow row;
    row.page = kPageProTest;
    row.layout.test_file = true;
    row.menu = {"ProTest", 20104, "F5", "Rep", 4};
    row.options = [](PageForm& form, MainWindow&) {
        RangeRow(form, "Label6", 20016, "RepMin");
        RangeRow(form, "Label5", 20017, "RepMax");
    };
    row.buttons = {{{"选择性替换", 20015}, SelectiveReplaceCommand},  // 选择性替换 (selective replace)
                   {{"还原", 20013}, RestoreCommand<RestoreProgramFile>},  // 还原 (restore)
                   {{"测试", 20014}, TestCommand},                   // 测试 (test)
                   {{"还原原始", 20122}, RestoreCommand<RestoreOriginal>}};  // 还原原始 (restore original)
    return row;
}

}  // namespace tralkin
