// The search pages: a string kind's row says which page searches it, which
// suffix that page proposes and what its command runs; the page's own row
// adds captions and control names.
#include <QCheckBox>
#include <QComboBox>

#include "extract/scanners.h"
#include "shell/main_window.h"
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow SearchPage(const SearchPageRow& page) {
    // The kind's row must exist; its search_page, not the page's own file, decides the page
    // number.
    const StringKindRow* kind = FindStringKind(page.kind);
    const auto index = static_cast<std::size_t>(page.kind);
    PageRow row;
    row.page = kind->search_page;
    row.kind = kind;
    row.layout = page.layout;
    // Every search page writes a new comparison file, so its choose button asks where to save it.
    row.layout.new_comparison = true;
    row.menu = page.menu;
    // page is copied into the closure, so the builder can run later without the caller's
    // SearchPageRow.
    row.options = [page, index](PageForm& form, MainWindow& window) {
        // A reference into the window's search vector, captured by the handlers below; the vector
        // must not be resized once pages are built.
        PageOptions::Search& controls = window.Options().search[index];
        controls.mode = form.List(page.mode_list.name, page.mode_list.tag);
        if (page.overlap.name) controls.overlap = form.CheckBox(page.overlap.name, page.overlap.tag);
        if (page.mode_is_flag)
            QObject::connect(controls.mode, &QComboBox::currentIndexChanged, controls.mode,
                             [&controls](int position) { controls.unrestricted = position != 0; });
        if (page.overlap_needs_pointers) {
            QCheckBox* overlap = controls.overlap;
            QObject::connect(controls.mode, &QComboBox::currentIndexChanged, overlap,
                             [overlap](int position) { overlap->setEnabled(position > 0); });
            // Sets the starting state, since the signal fires only on later changes.
            overlap->setEnabled(controls.mode->currentIndex() > 0);
        }
    };
    const PageCommand search = [kind, index, mode_is_flag = page.mode_is_flag](MainWindow& window) {
        const PageOptions::Search& controls = window.Options().search[index];
        const SharedState& state = window.State();
        ScanRequest request;
        request.program_file = state.ProgramFileName;
        request.comparison_file = state.ComparisonFileName;
        // Flag pages send 1 for any item but the first and 0 for the first; position 2, for
        // example, sends 1. Other pages send the list position itself.
        request.mode = mode_is_flag ? (controls.unrestricted ? 1 : 0) : controls.mode->currentIndex();
        // A missing, disabled or unchecked box sends false, so a check mark left on a disabled box
        // has no effect.
        request.exclude_overlap = controls.overlap && controls.overlap->isEnabled() && controls.overlap->isChecked();
        return SnapshotCommand(state, CommandSpec::Check::kProgram, false,
                               [run = kind->search, request](const CommandState& snapshot, const Environment& env) {
                                   return run(request, snapshot, env);
                               });
    };
    row.buttons = {{page.button, search}};
    return row;
}

}  // namespace tralkin
