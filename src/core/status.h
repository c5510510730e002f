// Outcome of an operation that can fail: an empty message means success.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/message.h"

namespace tralkin {

struct [[nodiscard]] Status {
    // What failed, as message numbers and their pieces (the file, the
    // system's reason, an offset, a field); empty: success.
    Message message;

    [[nodiscard]] bool ok() const { return message.Empty(); }
    static Status Ok() { return {}; }
    // Status::Fail(kMsgCannotRead, {Quoted(file), SystemReason(errno)})
    static Status Fail(int number, std::vector<std::u16string> args = {}) {
        return {Message::Number(number, std::move(args))};
    }
    // A failure told in several pieces; `message` must not be empty.
    static Status Fail(Message message) { return {std::move(message)}; }
};

}  // namespace tralkin
