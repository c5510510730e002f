// What the desktop program owns for the whole run: the shared state, the INI
// module (current file and section) and the message table.
#pragma once

#include <filesystem>

#include "config/ini.h"
#include "config/messages.h"
#include "config/settings.h"

namespace tralkin {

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

}  // namespace tralkin
