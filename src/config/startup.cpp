#include "config/startup.h"

#include <optional>

#include "config/ini.h"
#include "text/unicode.h"

namespace tralkin {

Status StartUp(SharedState& state, IniModule& ini, MessageTable& messages, const StartupOptions& options) {
    std::optional<CodePage> override_page;
    Status unknown_override;
    if (!options.code_page.empty()) override_page = CodePage::Open(options.code_page, &unknown_override);

    ini.SelectIniFile(u"Tralkin", u"Normal");
    // Settings files that are not UTF-8 are read in the code page they name.
    ini.SetCodePage(override_page ? *override_page
                                  : CodePageOrLocaleDefault(ToUtf8(ini.ReadIniValue(u"CodePage", u""))));
    PrepareLanguage(state, ini);
    if (!options.language.empty()) state.CurLanguageName = options.language;
    ReadStartupSettings(state, ini);
    if (override_page) {
        state.settings.CodePage = FromUtf8(options.code_page);
        state.code_page = *override_page;
    }
    ini.SetCodePage(state.code_page);
    LoadMessageTable(state, ini, messages);
    state.VersionText = VersionText();
    return unknown_override;
}

}  // namespace tralkin
