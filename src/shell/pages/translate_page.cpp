// Page 5: translate a new version from an old comparison file or a dictionary file.
#include "config/pages.h"
#include "memory/dictionary_upgrade.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow TranslatePage() {
    PageRow row;
    row.page = kPageTranNew;
    row.layout.comparison = {7, 20057, 20054};
    row.layout.dictionary = {8, 20056, 20053};
    row.menu = {"TranNew", 20083, "Ctrl+T", "Edit", 0};
    row.buttons = {{{"翻译新版本", 20055},  // 翻译新版本 (translate new version)
                    [](MainWindow& window) {
                        return SnapshotCommand(window.State(), CommandSpec::Check::kComparison, true,
                                               [](const CommandState& snapshot, const Environment&) {
                                                   return TranslateNewVersion(snapshot);
                                               });
                    }}};
    return row;
}

}  // namespace tralkin
