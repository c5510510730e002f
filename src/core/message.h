// A message as data: message numbers and literal pieces, resolved into text
// only by a front end, through the message table of the interface language.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tralkin {

// One piece of a message: a number of the message table, or a literal text.
struct MessagePiece {
    int number = 0;        // 0: the piece is the literal text below
    // Literal text: data only (file names, numbers, the system's reason, a
    // line break between pieces); every sentence is a numbered text.
    std::u16string text;
    // The pieces a numbered text names as %1, %2, ... (a file, a system
    // reason, an offset, a field), filled in when the text is shown.
    std::vector<std::u16string> args;

    bool operator==(const MessagePiece&) const = default;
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
    // A numbered text with its arguments: Message::Number(kMsgCannotOpen, {file, reason}).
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
    bool operator==(const Message&) const = default;
    // The first message number, or 0 when the message holds none.
    [[nodiscard]] int FirstNumber() const {
        for (const auto& p : pieces)
            if (p.number != 0) return p.number;
        return 0;
    }
};

}  // namespace tralkin
