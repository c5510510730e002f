/*
 * Turns a caller's FileDialogArgs into a FileDialogQuery, runs either a QFileDialog or the
 * function set by SetFileDialogBackend, and writes the answer back into the same args. Three
 * file-level globals carry state across calls: whether any dialog has been confirmed in this run,
 * the folder used before that, and the replacement backend. The caller's 1-based filter index
 * becomes 0-based for the query and 1-based again in the answer. Chosen files come back either as
 * one full path or as a directory followed by bare names.
 */
#include "shell/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tralkin {

namespace {

// Set by the first confirmed dialog; until then a dialog with no initial directory opens in
// g_program_folder. Only ResetFileDialogFirstUse clears it.
bool g_confirmed_once = false;
QString g_program_folder;
FileDialogBackend g_backend;

FileDialogAnswer RunQFileDialog(const FileDialogQuery& q) {
    QFileDialog dialog(q.owner, q.title, q.directory);
    dialog.setAcceptMode(q.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save dialogs take any name. Open dialogs take several existing files when multiple is set,
    // and otherwise one file, which must exist only when must_exist is set.
    if (q.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (q.multiple)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(q.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!q.filters.isEmpty()) {
        dialog.setNameFilters(q.filters);
        // An index outside the list selects nothing and the dialog keeps its first filter. For
        // example, a caller's filter_index of -1 arrives here as -2.
        if (q.filter_index >= 0 && q.filter_index < q.filters.size())
            dialog.selectNameFilter(q.filters.at(q.filter_index));
    }
    if (!q.default_extension.isEmpty()) dialog.setDefaultSuffix(q.default_extension);
    if (!q.start_file.isEmpty()) dialog.selectFile(q.start_file);
    FileDialogAnswer answer;
    // A rejected dialog answers with confirmed false and no files.
    if (dialog.exec() != QDialog::Accepted) return answer;
    answer.confirmed = true;
    answer.files = dialog.selectedFiles();
    // indexOf gives -1 when the selected filter is not in the list (as with no filters); this is
    // clamped to 0, so the caller gets back 1.
    answer.filter_index = std::max<int>(0, q.filters.indexOf(dialog.selectedNameFilter()));
    return answer;
}

// The booleans are merged into flags by OR only, so a flag the caller already set stays set even
// when its boolean is false; multiple is read from the merged flags.
bool ShowDialog(FileDialogArgs& args, bool save) {
    if (!g_confirmed_once && args.initial_directory.isEmpty()) args.initial_directory = g_program_folder;

    if (args.file_must_exist) args.flags |= kOfnFileMustExist;
    if (args.multiple_selection) args.flags |= kOfnAllowMultiSelect;
    if (args.read_only_ticked) args.flags |= kOfnReadOnly;
    if (args.hide_read_only) args.flags |= kOfnHideReadOnly;
    const bool multiple = (args.flags & kOfnAllowMultiSelect) != 0;

    FileDialogQuery query;
    query.save = save;
    query.multiple = multiple;
    query.must_exist = (args.flags & kOfnFileMustExist) != 0;
    query.start_file = args.file.isEmpty() ? QString() : args.file.first();
    query.directory = args.initial_directory;
    query.filters = BuildFilterList(args.filter);
    // Callers count filters from 1 and the query counts from 0, so filter_index 1 selects
    // filters[0].
    query.filter_index = args.filter_index - 1;
    query.title = args.title;
    query.default_extension = args.default_extension;
    query.owner = args.owner;

    // An empty std::function tests false, so QFileDialog runs unless a backend has been set.
    const FileDialogAnswer answer = g_backend ? g_backend(query) : RunQFileDialog(query);
    // On cancel or an empty answer the in-out fields are cleared, filter_index becomes -1 and
    // flags 0. initial_directory and g_confirmed_once keep their values.
    if (!answer.confirmed || answer.files.isEmpty()) {
        args.file.clear();
        args.file_title.clear();
        args.flags = 0;
        args.filter_index = -1;
        args.filter.clear();
        return false;
    }

    const QFileInfo first(answer.files.first());
    // Choosing /a/x.txt and /a/y.txt gives file = ["/a", "x.txt", "y.txt"]. The directory comes
    // from the first file only.
    if (answer.files.size() > 1 || multiple) {
        // Directory first, then the names: one file in a multiple-selection
        // dialog has the same shape as several.
        args.file = QStringList{first.absolutePath()};
        for (const QString& f : answer.files) args.file << QFileInfo(f).fileName();
    } else {
        args.file = QStringList{answer.files.first()};
    }
    args.file_title = first.fileName();
    args.filter_index = answer.filter_index + 1;
    // A later dialog with these args opens where this one ended.
    args.initial_directory = first.absolutePath();
    g_confirmed_once = true;
    return true;
}

}  // namespace

// Colons count as bars, so "Text|*.txt" and "Text:*.txt" give the same list. Pieces are read as
// caption, pattern pairs, and an odd last piece is dropped.
QStringList BuildFilterList(const QString& filter) {
    QString text = filter;
    text.replace(u':', u'|');
    const QStringList parts = text.split(u'|');
    QStringList list;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A pair with both pieces empty ends the list, and nothing after it is read.
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
        const QString& caption = parts[i];
        QString patterns = parts[i + 1];
        // A caption that already names its pattern ("EXE File(*.exe)") is
        // shown as it is; the platform takes the pattern from its last
        // parentheses.
        if (caption.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            patterns.replace(u';', u' ');
            // Caption "EXE File(*.exe;*.com)" with patterns "*.exe;*.com": cutting the pattern and
            // ")" leaves "EXE File(", which becomes "EXE File(*.exe *.com)".
            list << caption.left(caption.size() - parts[i + 1].size() - 1) + patterns + QLatin1Char(')');
            continue;
        }
        patterns.replace(u';', u' ');
        // "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)". Semicolons become spaces because
        // QFileDialog separates a filter's patterns with spaces.
        list << QStringLiteral("%1 (%2)").arg(caption, patterns);
    }
    return list;
}

bool ShowOpenDialog(FileDialogArgs& args) { return ShowDialog(args, false); }
bool ShowSaveDialog(FileDialogArgs& args) { return ShowDialog(args, true); }

// Setting an empty function makes ShowDialog use QFileDialog again.
void SetFileDialogBackend(FileDialogBackend backend) { g_backend = std::move(backend); }
void ResetFileDialogFirstUse() { g_confirmed_once = false; }
void SetFileDialogProgramFolder(const QString& folder) { g_program_folder = folder; }

}  // namespace tralkin
