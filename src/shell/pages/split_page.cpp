// Page 3: split a comparison file.
#include <QComboBox>

#include "config/pages.h"
#include "memory/split_merge.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow SplitPage() {
    PageRow row;
    row.page = kPageSplitDic;
    row.layout.comparison = {2, 20063, 20061};
    row.menu = {"SplitDic", 20087, "Ctrl+S", "Edit", 3};
    row.options = [](PageForm& form, MainWindow& window) {
        PageOptions& options = window.Options();
        // Uses list number 40001, like the replace page's replace-kind list, so its items are the
        // string kinds in row order.
        options.decision_kind = form.List("替换判断方式", 40001);
        // Each change recomputes measure_fit_in_bytes, which the split command reads at click
        // time.
        QObject::connect(options.decision_kind, &QComboBox::currentIndexChanged, options.decision_kind,
                         [&options](int index) { DecisionKindClicked(options, index); });
        SplitMethodList(form, window, 40002);
    };
    row.buttons = {{{"分割对照文件", 20062},  // 分割对照文件 (split comparison file)
                    [](MainWindow& window) {
                        const PageOptions& options = window.Options();
                        const int method = options.split_method[kPageSplitDic]->currentIndex();
                        // Read from the flag rather than the list, so it holds the value from the
                        // last selection that had a kind row.
                        const bool in_bytes = options.measure_fit_in_bytes;
                        return SnapshotCommand(window.State(), CommandSpec::Check::kComparison, false,
                                               [method, in_bytes](const CommandState& snapshot, const Environment&) {
                                                   return SplitComparisonFile(snapshot, method, in_bytes);
                                               });
                    }}};
    return row;
}

// Treats the list position as a StringKind. A position with no row, such as -1 for no selection,
// leaves the flag as it was. An item whose row has fit_in_bytes set makes the split measure in
// bytes.
void DecisionKindClicked(PageOptions& options, int index) {
    if (const StringKindRow* row = FindStringKind(static_cast<StringKind>(index)))
        options.measure_fit_in_bytes = row->fit_in_bytes;
}

}  // namespace tralkin
