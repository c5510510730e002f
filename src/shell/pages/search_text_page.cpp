// Page 9: search text resources into a text dictionary.
#include "config/pages.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"
#include "textres/text_resources.h"

namespace tralkin {

PageRow SearchTextPage() {
    PageRow row;
    row.page = kPageSearchText;
    row.layout.program = {14, 20027, 20025};
    row.layout.comparison = {15, 20026, 20023};
    // Searching writes a new text dictionary, so the choose button asks where to save it.
    row.layout.new_comparison = true;
    row.layout.text_resources = true;
    row.menu = {"SearchText", 20098, "Ctrl+Q", "Spi", 4};
    // The list reports its changes to the window through TextResourceFormatList, as the
    // replace-text page's list does, so the command passes no format of its own.
    row.options = [](PageForm& form, MainWindow& window) { TextResourceFormatList(form, window, 40007); };
    row.buttons = {{{"查找文本", 20024},  // 查找文本 (search text)
                    [](MainWindow& window) {
                        // Nothing from the widgets is captured: SearchText gets only the snapshot.
                        return SnapshotCommand(
                            window.State(), CommandSpec::Check::kProgram, false,
                            [](const CommandState& snapshot, const Environment&) { return SearchText(snapshot); });
                    }}};
    return row;
}

}  // namespace tralkin
