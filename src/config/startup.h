// Start-up without a window: the steps both front ends run before anything else.
#pragma once

#include <span>
#include <string>
#include <string_view>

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
// has the message table to show the failure in the interface language. When
// no language file gave a text, the table gets BuiltInStartupTexts.
[[nodiscard]] Status StartUp(SharedState& state, IniModule& ini, MessageTable& messages,
                             const StartupOptions& options = {});

// The settings file start-up read (`ini` on it, as StartUp leaves it): the
// per-user copy when there is one, else Tralkin.ini in the program folder.
// Without it every setting takes its default, no character is allowed in a
// string and every scan finds nothing, so a front end does not go on when
// this fails: kMsgSettingsFileMissing naming the program folder's file (then,
// with a per-user folder, kMsgNoUserSettingsCopy naming the copy looked for),
// or why the file there cannot be read.
[[nodiscard]] Status CheckSettingsFile(const IniModule& ini);

// The English texts of every failure StartUp and CheckSettingsFile report,
// so that they read as sentences even when the language file is missing too.
struct BuiltInText {
    int number;
    std::u16string_view text;
};
[[nodiscard]] std::span<const BuiltInText> BuiltInStartupTexts();

}  // namespace tralkin
