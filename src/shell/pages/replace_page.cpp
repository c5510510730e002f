// Page 1: replace, writing the translations back into the program file.
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <climits>

#include "config/pages.h"
#include "replace/replace_engine.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

namespace {

CommandSpec ReplaceCommand(MainWindow& window) {
    CommandSpec spec = SnapshotCommand(
        window.State(), CommandSpec::Check::kProgram, true,
        [options = ChosenReplaceOptions(window.Options())](const CommandState& snapshot, const Environment&) {
            return ReplaceStrings(snapshot, options);
        });
    // After every replace run the range of selective replace spans the entries
    // read; a run that read none (its files could not be read) leaves the
    // empty range 1 to 0.
    spec.after = [&window](const CommandResult& result) {
        window.SpanRangeBoxes(static_cast<std::int32_t>(std::clamp<std::int64_t>(result.entries_read, 0, INT32_MAX)));
    };
    return spec;
}

}  // namespace

PageRow ReplacePage() {
    PageRow row;
    row.page = kPageReplaceStr;
    row.layout.program = {4, 20072, 20070};
    row.layout.comparison = {5, 20071, 20069};
    row.menu = {"ReplaceStr", 20099, "Ctrl+R", "Rep", 0};
    row.options = [](PageForm& form, MainWindow& window) {
        PageOptions& options = window.Options();
        options.replace_kind = form.List("替换方式", 40001);
        options.pad_with_spaces = form.CheckBox("补足方式", 20067);
    };
    row.buttons = {{{"替换", 20068}, ReplaceCommand}};  // 替换 (replace)
    return row;
}

ReplaceOptions ChosenReplaceOptions(const PageOptions& options) {
    ReplaceOptions chosen;
    // The items are the string kinds in the order of their rows; no selection is no kind.
    chosen.kind = static_cast<StringKind>(options.replace_kind->currentIndex());
    chosen.PadWithSpaces = options.pad_with_spaces->isChecked();
    return chosen;
}

}  // namespace tralkin
