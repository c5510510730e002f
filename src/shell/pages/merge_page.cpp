// Page 4: merge the split files back into a comparison file.
#include <QComboBox>

#include "config/pages.h"
#include "memory/split_merge.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow MergePage() {
    PageRow row;
    row.page = kPageJoinDic;
    row.layout.comparison = {6, 20060, 20059};
    // Merging writes a new comparison file, so the choose button asks where to save it.
    row.layout.new_comparison = true;
    row.menu = {"JoinDic", 20088, "Ctrl+J", "Edit", 4};
    // Registers the list at kPageJoinDic in split_method and writes every change to the shared
    // SplitMethod.
    row.options = [](PageForm& form, MainWindow& window) { SplitMethodList(form, window, 40003); };
    row.buttons = {{{"合并对照文件", 20058},  // 合并对照文件 (merge comparison file)
                    [](MainWindow& window) {
                        // Reads this page's own entry of split_method, not the split page's, and
                        // copies the position into the command so it runs on the snapshot without
                        // touching the widget.
                        const int method = window.Options().split_method[kPageJoinDic]->currentIndex();
                        return SnapshotCommand(window.State(), CommandSpec::Check::kComparison, false,
                                               [method](const CommandState& snapshot, const Environment&) {
                                                   return MergeComparisonFile(snapshot, method);
                                               });
                    }}};
    return row;
}

}  // namespace tralkin
