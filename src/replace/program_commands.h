// The small commands around the replace engine: restore the backup, edit the
// comparison file, test-run the program file.
#pragma once

#include "config/settings.h"
#include "core/command.h"
#include "core/shell.h"

namespace tralkin {

// `还原` (restore): the backup ProgramFileName + ".bak" takes the program
// file's place (80060); no backup: 80061. When the move fails the backup is
// kept and the message names the file and the reason.
[[nodiscard]] CommandResult RestoreProgramFile(const CommandState& state);

// Restore to the original: the program file as it was before its first
// replace (name + ".orig", kept by the replace engine) takes its place again;
// the file it replaces becomes the backup, and the original stays.
[[nodiscard]] CommandResult RestoreOriginal(const CommandState& state);

// `编辑` (edit): opens ComparisonFileName in UserDefineEditor (the file name as
// its one argument) or, without one, with the desktop's handler; working
// folder AppDir, show state EditorStartMode. A failed comparison-file input
// check adds 80048.
[[nodiscard]] CommandResult EditComparisonFile(const CommandState& state, Shell& shell);

// `测试` (test): starts the program file (a Windows program through wine when
// not on Windows and wine is on PATH); missing program file: 80054.
[[nodiscard]] CommandResult TestProgramFile(const CommandState& state, Shell& shell);

}  // namespace tralkin
