// What a command hands back to a front end: the message to show and counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/message.h"

namespace tralkin {

struct CommandResult {
    Message message;  // empty: nothing to show
    bool ok = true;   // false: the command failed; nothing on disk was changed
    // Counts some front ends show beside the message (-1: not counted).
    std::int64_t entries_written = -1;
    std::int64_t entries_read = -1;
    std::int64_t entries_verified = -1;
    std::int64_t entries_translated = -1;
    std::int64_t entries_bad_position = -1;  // skipped: the position line names no plain offset

    // What the front end stores back into its shared state (StoreResult);
    // empty: nothing to store.
    std::filesystem::path program_file;  // the program file name as the command used it (trimmed)
    std::filesystem::path backup_file;   // the backup the command made (BackupFileName)

    static CommandResult Done(Message m) {
        CommandResult r;
        r.message = std::move(m);
        return r;
    }
    static CommandResult Failed(Message m) {
        CommandResult r;
        r.message = std::move(m);
        r.ok = false;
        return r;
    }
};


// What a command may need from its front end while it runs.
class Environment {
public:
    virtual ~Environment() = default;
    // An OK/Cancel question; true means OK. Front ends without a user answer
    // with `default_answer`.
    virtual bool Ask(const Message& question, bool default_answer) const {
        return default_answer;
    }
    // Progress of a long command, 0.0 to 1.0; may be called from a worker thread.
    virtual void Progress(double fraction) const {}
    // True once the user asked to stop the command (closing the window while
    // it runs); a command checks it at its questions and long loops and ends
    // without changing anything further.
    [[nodiscard]] virtual bool Cancelled() const { return false; }
};

}  // namespace tralkin
