// Outcome of a file operation: empty error means success.
#pragma once

#include <string>
#include <utility>

namespace tralkin {

struct [[nodiscard]] Status {
    std::string error;  // UTF-8, names the file and the reason; empty: success

    [[nodiscard]] bool ok() const { return error.empty(); }
    static Status Ok() { return {}; }
    static Status Fail(std::string reason) { return {std::move(reason)}; }
};

}  // namespace tralkin
