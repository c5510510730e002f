// What the desktop program owns for the whole run: the shared state, the INI
// module (current file and section) and the message table.
#pragma once

#include <filesystem>

#include "config/ini.h"
#include "config/messages.h"
#include "config/settings.h"

namespace tralkin {

class MessageBoxes;

struct AppContext {
    explicit AppContext(const std::filesystem::path& app_dir)
        : ini(app_dir, CodePageOrLocaleDefault("")) {
        state.AppDir = app_dir;
        ini.SetUserDir(UserConfigDir());
    }
    SharedState state;
    IniModule ini;
    MessageTable messages;
};

// Start-up steps 1-5 (StartUp), then the settings check; each failure is
// shown in a box. False when the window must not start: without its settings
// file it would run on defaults under which no scan finds anything.
[[nodiscard]] bool StartApplication(AppContext& context, MessageBoxes& boxes);

}  // namespace tralkin
