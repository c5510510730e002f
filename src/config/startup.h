// Start-up without a window: the steps both front ends run before anything else.
#pragma once

#include <string>

#include "config/messages.h"
#include "config/settings.h"
#include "core/status.h"

namespace tralkin {

struct StartupOptions {
    std::string code_page;  // overrides the "CodePage" key when not empty
    std::u16string language;  // overrides the resolved language name when not empty
};

// Selects "Tralkin" with "Normal", prepares the language, reads the settings,
// loads the message table and composes VersionText. state.AppDir must be set
// and `ini` built on it; `ini` is left on the settings file, reading in the
// chosen code page. Fails only for an unknown code page override; start-up
// then still runs to its end with the settings' code page, so the front end
// has the message table to show the failure in the interface language.
[[nodiscard]] Status StartUp(SharedState& state, IniModule& ini, MessageTable& messages,
                             const StartupOptions& options = {});

}  // namespace tralkin
