#include "replace/program_commands.h"

#include <fstream>
#include <system_error>

#include "core/file_rewrite.h"
#include "core/input_checks.h"
#include "replace/backup.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

constexpr int kMsgEditFailed = 80048;
constexpr int kMsgNoProgramFile = 80054;
constexpr int kMsgRestored = 80060;
constexpr int kMsgNoBackup = 80061;

std::u16string Quoted(const std::filesystem::path& file) { return u"\"" + FromUtf8(file.string()) + u"\""; }

CommandResult StartFailed(const Status& status) {
    return CommandResult::Failed(Message::Text(FromUtf8(status.error)));
}

// A Windows executable begins with the DOS header's "MZ".
bool LooksLikeWindowsProgram(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {0, 0};
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

// The started program runs in AppDir, so a relative name must not reach it.
std::filesystem::path Absolute(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    return ec ? file : full;
}

}  // namespace

CommandResult RestoreProgramFile(const CommandState& state) {
    const std::filesystem::path& program = state.ProgramFileName;
    const std::filesystem::path backup = BackupNameFor(program);
    std::error_code ec;
    // Only a regular file is a backup (a folder of that name is not).
    if (program.empty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(backup, ec)))
        return CommandResult::Failed(Message::Number(kMsgNoBackup));
    // One rename replaces the program file: at no moment is neither name
    // holding the content, and a refused rename leaves both files as they were.
    std::filesystem::rename(backup, program, ec);
    if (ec) {
        Message m = Message::Text(u"Cannot restore the program file " + Quoted(program) + u" from " + Quoted(backup) +
                                  u": " + FromUtf8(ec.message()) + u"\nThe backup was kept.");
        return CommandResult::Failed(std::move(m));
    }
    return CommandResult::Done(Message::Number(kMsgRestored));
}

CommandResult RestoreOriginal(const CommandState& state) {
    const std::filesystem::path& program = state.ProgramFileName;
    const std::filesystem::path original = OriginalNameFor(program);
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(original, ec)))
        return CommandResult::Failed(Message::Number(kMsgNoOriginal, {FromUtf8(original.string())}));
    std::string bytes;
    if (Status read = ReadWholeFile(original, bytes); !read.ok())
        return CommandResult::Failed(Message::Text(FromUtf8(read.error)));
    // The original stays where it is; the program file before this step
    // becomes the backup, so one Restore undoes it.
    Status written = FileExists(program) ? RewriteWithBackup(program, bytes) : WriteFileAtomic(program, bytes);
    if (!written.ok()) return CommandResult::Failed(Message::Text(FromUtf8(written.error)));
    CommandResult result = CommandResult::Done(Message::Number(kMsgOriginalRestored, {FromUtf8(original.string())}));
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
    if (!started.ok()) return StartFailed(started);
    return CommandResult::Done(Message{});
}

CommandResult TestProgramFile(const CommandState& state, Shell& shell) {
    const std::filesystem::path& program = state.ProgramFileName;
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(program, ec))
        return CommandResult::Failed(Message::Number(kMsgNoProgramFile));
    LaunchRequest request;
    request.working_folder = state.AppDir;
    request.show_state = kShowNormal;
    Status started;
#ifndef _WIN32
    if (LooksLikeWindowsProgram(program)) {
        if (std::optional<std::filesystem::path> wine = FindProgramOnPath("wine")) {
            request.program = *wine;
            request.arguments = {Absolute(program).string()};
            return (started = shell.Start(request)).ok() ? CommandResult::Done(Message{}) : StartFailed(started);
        }
    }
#endif
    request.program = Absolute(program);
    started = shell.OpenDocument(request);
    if (!started.ok()) return StartFailed(started);
    return CommandResult::Done(Message{});
}

}  // namespace tralkin
