// Starting programs and opening documents: the one place that leaves the
// process. Commands decide what to start and hand it here; the desktop uses
// its own adapter, tests record the requests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace tralkin {

inline constexpr int kShowNormal = 1;  // the window show state of a normal window

struct LaunchRequest {
    std::filesystem::path program;           // a program, or a document to open
    std::vector<std::string> arguments;      // each one argument, never re-split or quoted
    std::filesystem::path working_folder;    // empty: the current folder
    int show_state = kShowNormal;            // a hint; platforms without one ignore it
};

class Shell {
public:
    virtual ~Shell() = default;
    // Starts request.program with request.arguments and does not wait for it.
    [[nodiscard]] virtual Status Start(const LaunchRequest& request) = 0;
    // Opens request.program with the desktop's default handler for it
    // (request.arguments are not used).
    [[nodiscard]] virtual Status OpenDocument(const LaunchRequest& request) = 0;
};

// Starts processes from an argument vector (never through a command
// interpreter); documents go to xdg-open.
class PosixShell : public Shell {
public:
    Status Start(const LaunchRequest& request) override;
    Status OpenDocument(const LaunchRequest& request) override;
};

// The full name of an executable file `name` in the folders of PATH.
[[nodiscard]] std::optional<std::filesystem::path> FindProgramOnPath(std::string_view name);

}  // namespace tralkin
