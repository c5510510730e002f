// Page 12: convert a comparison file between the two line formats.
#include <QComboBox>

#include "config/pages.h"
#include "memory/format_conversion.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

// Comparison box only, at label 18; there is no program box, so a command on this page never takes
// a program file.
PageRow FormatConversionPage() {
    PageRow row;
    row.page = kPageFormatConv;
    row.layout.comparison = {18, 20008, 20006};
    row.menu = {"FormatConv", 20092, "F9", "Edit", 8};
    row.options = [](PageForm& form, MainWindow& window) {
        // The list is kept in the shared options so the button can read it when clicked; it has no
        // change handler, so no shared state follows the choice.
        window.Options().convert_format = form.List("转换格式", 40005);
    };
    row.buttons = {{{"格式转换", 20007},  // 格式转换 (format conversion)
                    [](MainWindow& window) {
                        // The position is read at click time and copied into the command by value;
                        // with nothing selected it is -1.
                        const int format = window.Options().convert_format->currentIndex();
                        return SnapshotCommand(window.State(), CommandSpec::Check::kComparison, false,
                                               [format](const CommandState& snapshot, const Environment&) {
                                                   return ConvertFormat(snapshot, format);
                                               });
                    }}};
    return row;
}

}  // namespace tralkin
