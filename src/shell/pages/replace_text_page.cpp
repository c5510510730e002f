// Page 10: write the translated texts of a text dictionary back into a text resource file.
#include "config/pages.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"
#include "textres/text_resources.h"

namespace tralkin {

PageRow ReplaceTextPage() {
    PageRow row;
    row.page = kPageRepText;
    row.layout.program = {16, 20022, 20018};
    row.layout.comparison = {17, 20021, 20019};
    row.layout.text_resources = true;
    row.menu = {"RepText", 20102, "Ctrl+W", "Rep", 2};
    row.options = [](PageForm& form, MainWindow& window) { TextResourceFormatList(form, window, 40008); };
    row.buttons = {{{"替换文本", 20020},  // 替换文本 (replace text)
                    [](MainWindow& window) {
                        return SnapshotCommand(
                            window.State(), CommandSpec::Check::kProgram, false,
                            [](const CommandState& snapshot, const Environment&) { return ReplaceText(snapshot); });
                    }}};
    return row;
}

}  // namespace tralkin
