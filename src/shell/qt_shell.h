// The desktop's shell: programs started from an argument vector, documents
// and addresses handed to the desktop's default handler.
#pragma once

#include "core/shell.h"

namespace tralkin {

class QtShell : public Shell {
public:
    Status Start(const LaunchRequest& request) override;
    // request.program may also be a web address or a "mailto:" address.
    Status OpenDocument(const LaunchRequest& request) override;
};

}  // namespace tralkin
