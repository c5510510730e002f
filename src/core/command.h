// What a command hands back to a front end: the message to show and counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tralkin {

// One piece of a message: a number of the message table, or a literal text.
struct MessagePiece {
    int number = 0;        // 0: the piece is the literal text below
    std::u16string text;   // literal text (file names, counts, reasons)
    // The pieces a numbered text names as %1, %2, ... (a file, a system
    // reason, an offset, a field), filled in when the text is shown.
    std::vector<std::u16string> args;
};

// A message is read by concatenating its pieces in order; the front end
// resolves the numbers through the current language's message table.
struct Message {
    std::vector<MessagePiece> pieces;

    static Message Number(int number) {
        Message m;
        m.Add(number);
        return m;
    }
    static Message Text(std::u16string text) {
        Message m;
        m.AddText(std::move(text));
        return m;
    }
    // A numbered text with its arguments: Message::Number(80090, {file, reason}).
    static Message Number(int number, std::vector<std::u16string> args) {
        Message m;
        m.Add(number, std::move(args));
        return m;
    }
    Message& Add(int number) {
        pieces.push_back({number, {}, {}});
        return *this;
    }
    Message& Add(int number, std::vector<std::u16string> args) {
        pieces.push_back({number, {}, std::move(args)});
        return *this;
    }
    Message& AddText(std::u16string text) {
        pieces.push_back({0, std::move(text), {}});
        return *this;
    }
    Message& Append(const Message& other) {
        pieces.insert(pieces.end(), other.pieces.begin(), other.pieces.end());
        return *this;
    }
    [[nodiscard]] bool Empty() const { return pieces.empty(); }
    // The first message number, or 0 when the message holds none.
    [[nodiscard]] int FirstNumber() const {
        for (const auto& p : pieces)
            if (p.number != 0) return p.number;
        return 0;
    }
};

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
