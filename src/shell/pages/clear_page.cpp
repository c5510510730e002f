// Page 8: clear redundant items from a comparison file.
#include <QComboBox>

#include "config/pages.h"
#include "memory/clear_redundant.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow ClearPage() {
    PageRow row;
    row.page = kPageClearUnuse;
    row.layout.comparison = {13, 20030, 20028};
    row.menu = {"ClearUnuse", 20090, "Ctrl+K", "Edit", 6};
    // The options hook stores the 清除方式 list in the window's options, where the button's command
    // below reads its position.
    row.options = [](PageForm& form, MainWindow& window) {
        window.Options().clear_method = form.List("清除方式", 40004);
    };
    row.buttons = {{{"清除冗余项", 20029},  // 清除冗余项 (clear redundant items)
                    [](MainWindow& window) {
                        // The method is read when the button builds its command and is copied into
                        // the run, so the run never reaches the list itself.
                        const int method = window.Options().clear_method->currentIndex();
                        // The command is set to check the comparison inputs before it runs.
                        return SnapshotCommand(window.State(), CommandSpec::Check::kComparison, false,
                                               [method](const CommandState& snapshot, const Environment&) {
                                                   return ClearRedundantItems(snapshot, method);
                                               });
                    }}};
    return row;
}

}  // namespace tralkin
