// Page 2: edit the comparison file in the user's editor.
#include "config/pages.h"
#include "replace/program_commands.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/pages/page_table.h"

namespace tralkin {

namespace {

CommandSpec EditCommand(MainWindow& window) {
    CommandSpec spec;
    spec.check = CommandSpec::Check::kComparison;
    // It only hands the file to the desktop: quick, and on the UI thread.
    spec.off_thread = false;
    spec.check_failed = [&window] { window.Boxes().Show(window.MessageText(80048)); };
    spec.run = [&window](const Environment&) { return EditComparisonFile(window.State(), window.DesktopShell()); };
    return spec;
}

}  // namespace

PageRow EditPage() {
    PageRow row;
    row.page = kPageEditDic;
    row.layout.comparison = {3, 20066, 20065};
    row.menu = {"EditDic", 20086, "Ctrl+E", "Edit", 2};
    row.buttons = {{{"编辑", 20064}, EditCommand}};  // 编辑 (edit)
    return row;
}

}  // namespace tralkin
