// The delivered language files, read from the source tree the way the
// program reads them beside itself, to turn what the core hands back into
// the text a user reads.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "config/ini.h"
#include "config/messages.h"
#include "config/settings.h"
#include "core/status.h"
#include "text/unicode.h"

namespace tralkin {

// The message table of Lang/<language>.ini as delivered (TRALKIN_SOURCE_DIR
// comes from the build).
inline const MessageTable& DeliveredMessages(const std::u16string& language) {
    static std::map<std::u16string, MessageTable> tables;
    if (const auto it = tables.find(language); it != tables.end()) return it->second;
    SharedState state;
    state.AppDir = std::filesystem::path(TRALKIN_SOURCE_DIR "/data/");
    state.settings.LangDir = u"Lang/";
    state.CurLanguageName = language;
    IniModule ini(state.AppDir, CodePage::Default1252());
    MessageTable table;
    LoadMessageTable(state, ini, table);
    return tables.emplace(language, std::move(table)).first->second;
}

// A message as the English interface shows it (UTF-8).
inline std::string EnglishText(const Message& message) {
    return ToUtf8(DeliveredMessages(u"English").Render(message));
}
inline std::string EnglishText(const Status& status) { return EnglishText(status.message); }

}  // namespace tralkin
