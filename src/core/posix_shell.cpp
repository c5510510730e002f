/*
 * Starts programs on POSIX systems from an argument vector, opens documents through xdg-open, and
 * searches PATH for executables. Start builds argv before forking. An intermediate child then
 * forks the real program and exits at once. The parent reaps that child and reads a close-on-exec
 * pipe, on which the grandchild writes a stage and errno only when chdir or exec fails.
 * OpenDocument goes through Start, so both report failures the same way.
 */
#include "core/shell.h"

#ifndef _WIN32

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

namespace {

std::string PathText(const std::filesystem::path& p) { return p.string(); }

// Writes all of `size` bytes; used only between fork and exec, so no allocation.
void WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        // An interrupted write is retried; a zero or failed write just stops, since the child has
        // no other way to report.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

Status PosixShell::Start(const LaunchRequest& request) {
    const std::string program = PathText(request.program);
    if (program.empty()) return Status::Fail(kMsgNoProgramToStart);
    auto failed = [&](int error) {
        return Status::Fail(kMsgCannotStart, {Quoted(request.program), SystemReason(error)});
    };
    const std::string folder = PathText(request.working_folder);

    // Everything the child needs is built before fork: after fork only
    // async-signal-safe calls are allowed.
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed chdir/exec through this pipe; a
    // successful exec closes it (close-on-exec) and the parent reads nothing.
    int report[2];
    // Close-on-exec matters: without it the started program would keep the write end open, and the
    // parent's read would block for as long as it runs.
    if (::pipe2(report, O_CLOEXEC) != 0) return failed(errno);

    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        return failed(err);
    }
    if (child == 0) {
        // Double fork: the started program is re-parented to init, so no
        // zombie is left behind while the tool keeps running.
        ::close(report[0]);
        pid_t grandchild = ::fork();
        // The intermediate child exits 0 once the fork succeeded and 127 when it failed; the
        // parent sees 127 with no report and returns kMsgProcessNotCreated.
        if (grandchild != 0) ::_exit(grandchild < 0 ? 127 : 0);
        ::setsid();
        int stage = 0;
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            stage = 1;
        } else {
            ::execvp(argv[0], argv.data());
            stage = 2;
        }
        // Stage 1 is a failed chdir and 2 a failed exec; errno still holds the failing call's
        // reason here.
        int err[2] = {stage, errno};
        WriteAll(report[1], err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    int err[2] = {0, 0};
    ssize_t got = 0;
    do {
        got = ::read(report[0], err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A full record means chdir or exec failed; zero bytes means exec succeeded.
    if (got == static_cast<ssize_t>(sizeof err)) {
        if (err[0] == 1)
            return Status::Fail(kMsgCannotStartInFolder,
                                {Quoted(request.program), Quoted(request.working_folder), SystemReason(err[1])});
        return failed(err[1]);
    }
    // No report but a failed intermediate child: the second fork failed.
    if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0)
        return Status::Fail(kMsgProcessNotCreated, {Quoted(request.program)});
    return Status::Ok();
}

Status PosixShell::OpenDocument(const LaunchRequest& request) {
    LaunchRequest open;
    open.program = "xdg-open";
    // The document's path is passed as a single argument, so spaces in it are not split.
    open.arguments = {PathText(request.program)};
    open.working_folder = request.working_folder;
    open.show_state = request.show_state;
    return Start(open);
}

std::optional<std::filesystem::path> FindProgramOnPath(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // A name containing a slash is checked as given and never searched for.
    if (name.find('/') != std::string_view::npos) {
        std::string n(name);
        if (::access(n.c_str(), X_OK) == 0) return std::filesystem::path(n);
        return std::nullopt;
    }
    const char* path_env = std::getenv("PATH");
    std::string_view dirs = path_env ? path_env : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty PATH entry, as in "::" or a leading colon, means the current folder.
        std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
        struct stat st{};
        // A directory with its execute bit set is rejected by the regular-file test.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace tralkin

#endif  // _WIN32
