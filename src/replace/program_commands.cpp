#include "replace/program_commands.h"

#include <unistd.h>

#include <system_error>

#include "core/file_rewrite.h"
#include "core/input_file.h"
#include "core/input_checks.h"
#include "replace/backup.h"
#include "core/message_args.h"
#include "core/message_numbers.h"
#include "extract/program_image.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

// A Windows executable begins with the DOS header's "MZ".
bool LooksLikeWindowsProgram(const std::filesystem::path& file) {
    InputFile in;
    if (!in.Open(file).ok()) return false;
    char magic[2] = {0, 0};
    return ::pread(in.fd(), magic, 2, 0) == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

// The started program runs in AppDir, so a relative name must not reach it.
std::filesystem::path Absolute(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    return ec ? file : full;
}

}  // namespace

CommandResult RestoreProgramFile(const CommandState& state) {
    // A link to the program: the program it names, whose backups are beside it.
    const std::filesystem::path program = RewriteTarget(state.ProgramFileName);
    const std::filesystem::path backup = BackupNameFor(program);
    std::error_code ec;
    // Only a regular file is a backup (a folder of that name is not).
    if (program.empty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(backup, ec)))
        return CommandResult::Failed(Message::Number(kMsgNoBackup));
    FileLock lock;
    if (Status held = lock.Acquire(program); !held.ok()) return CommandResult::Failed(held.message);
    // One rename replaces the program file: at no moment is neither name
    // holding the content, and a refused rename leaves both files as they were.
    std::filesystem::rename(backup, program, ec);
    if (ec) {
        return CommandResult::Failed(
            Message::Number(kMsgCannotRestore, {Quoted(program), Quoted(backup), FromUtf8(ec.message())}));
    }
    return CommandResult::Done(Message::Number(kMsgRestored));
}

CommandResult RestoreOriginal(const CommandState& state) {
    const std::filesystem::path program = RewriteTarget(state.ProgramFileName);
    const std::filesystem::path original = OriginalNameFor(program);
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(original, ec)))
        return CommandResult::Failed(Message::Number(kMsgNoOriginal, {Quoted(original)}));
    FileLock lock;
    if (Status held = lock.Acquire(program); !held.ok()) return CommandResult::Failed(held.message);
    std::string bytes;
    if (Status read = ReadWholeFile(original, bytes, kMaxProgramFileSize); !read.ok())
        return CommandResult::Failed(read.message);
    // The original stays where it is; the program file before this step
    // becomes the backup, so one Restore undoes it.
    Status written = FileExists(program) ? RewriteWithBackup(program, bytes) : WriteFileAtomic(program, bytes);
    if (!written.ok()) return CommandResult::Failed(written.message.AddText(u"\n").Add(kMsgProgramAndBackupUnchanged));
    CommandResult result = CommandResult::Done(Message::Number(kMsgOriginalRestored, {Quoted(original)}));
    if (FileExists(BackupNameFor(program))) result.backup_file = BackupNameFor(program);
    return result;
}

CommandResult EditComparisonFile(const CommandState& state, Shell& shell) {
    Message problems = CheckComparisonInputs(state.ComparisonFileName, {}, /*with_dictionary=*/false);
    if (!problems.Empty()) return CommandResult::Failed(std::move(problems.AddText(u"\n").Add(kMsgEditFailed)));
    LaunchRequest request;
    request.working_folder = state.AppDir;
    request.show_state = state.settings.EditorStartMode;
    Status started;
    if (!state.settings.UserDefineEditor.empty()) {
        request.program = std::filesystem::path(ToUtf8(state.settings.UserDefineEditor));
        request.arguments = {Absolute(state.ComparisonFileName).string()};
        started = shell.Start(request);
    } else {
        request.program = Absolute(state.ComparisonFileName);
        started = shell.OpenDocument(request);
    }
    if (!started.ok()) return CommandResult::Failed(started.message);
    return CommandResult::Done(Message{});
}

CommandResult TestProgramFile(const CommandState& state, Shell& shell) {
    const std::filesystem::path& program = state.ProgramFileName;
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(program, ec))
        return CommandResult::Failed(Message::Number(kMsgNoProgramToTest));
    LaunchRequest request;
    request.working_folder = state.AppDir;
    request.show_state = kShowNormal;
    Status started;
#ifndef _WIN32
    if (LooksLikeWindowsProgram(program)) {
        if (std::optional<std::filesystem::path> wine = FindProgramOnPath("wine")) {
            request.program = *wine;
            request.arguments = {Absolute(program).string()};
            started = shell.Start(request);
            return started.ok() ? CommandResult::Done(Message{}) : CommandResult::Failed(started.message);
        }
    }
#endif
    request.program = Absolute(program);
    started = shell.OpenDocument(request);
    if (!started.ok()) return CommandResult::Failed(started.message);
    return CommandResult::Done(Message{});
}

}  // namespace tralkin
