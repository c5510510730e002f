// The open and save dialogs behind one call each, shared by every browse
// button (the main window's file boxes, the settings dialog's editor).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tralkin {

// Classic dialog flag bits the callers pass and get back.
inline constexpr quint32 kOfnReadOnly = 0x1;
inline constexpr quint32 kOfnHideReadOnly = 0x4;
inline constexpr quint32 kOfnAllowMultiSelect = 0x200;
inline constexpr quint32 kOfnFileMustExist = 0x1000;
inline constexpr quint32 kOfnExplorer = 0x80000;

struct FileDialogArgs {
    QStringList file;              // in: [start name]; out: [path] or [directory, name, ...]
    QString file_title;            // out: the chosen name without its directory
    bool file_must_exist = false;
    bool multiple_selection = false;
    bool read_only_ticked = false;  // in and out
    bool hide_read_only = false;
    QString filter;                // "caption|pattern|caption|pattern", bars or colons
    int filter_index = 1;          // in and out, 1 for the first pair
    QString initial_directory;     // in and out
    QString title;
    QString default_extension;
    QWidget* owner = nullptr;
    quint32 flags = 0;             // in and out
};

// The platform filter list ("caption (pattern)" per pair) from a filter text.
[[nodiscard]] QStringList BuildFilterList(const QString& filter);

[[nodiscard]] bool ShowOpenDialog(FileDialogArgs& args);
[[nodiscard]] bool ShowSaveDialog(FileDialogArgs& args);

// What the platform dialog is asked and what it answers; tests replace the
// real QFileDialog by a function of this shape.
struct FileDialogQuery {
    bool save = false;
    bool multiple = false;
    bool must_exist = false;
    QString start_file;
    QString directory;
    QStringList filters;
    int filter_index = 0;  // 0-based
    QString title;
    QString default_extension;
    QWidget* owner = nullptr;
};
struct FileDialogAnswer {
    bool confirmed = false;
    QStringList files;  // full paths
    int filter_index = 0;  // 0-based
};
using FileDialogBackend = std::function<FileDialogAnswer(const FileDialogQuery&)>;
// Empty restores QFileDialog.
void SetFileDialogBackend(FileDialogBackend backend);
// Forgets that a dialog has been confirmed in this run (tests only).
void ResetFileDialogFirstUse();
// The folder the first dialog of a run opens in.
void SetFileDialogProgramFolder(const QString& folder);

}  // namespace tralkin
