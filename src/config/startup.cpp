/*
 * Runs the windowless start-up both front ends share. It selects the settings file and section,
 * decodes it in a code page, resolves the language, reads the settings, loads the message table
 * and builds the version text. The code page is set before anything else is read, so that values
 * which are not UTF-8 decode correctly. CheckSettingsFile separately reports a missing or
 * unreadable settings file.
 */
#include "config/startup.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "config/ini.h"
#include "core/input_file.h"
#include "core/message_args.h"
#include "core/message_numbers.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

// Used only when the loaded table is entirely empty; a language file that lacks some numbers keeps
// those gaps.
constexpr BuiltInText kBuiltInStartupTexts[] = {
    {kMsgSettingsFileMissing,
     u"Tralkin cannot start: its settings file %1 is missing. Put back the Tralkin.ini that came with Tralkin, "
     u"beside the program."},
    {kMsgNoUserSettingsCopy, u"There is no per-user copy of the settings either (%1)."},
    {kMsgCannotOpen, u"Cannot open %1: %2"},
    {kMsgCannotRead, u"Cannot read %1: %2"},
    {kMsgNotRegularFile, u"%1 is not a regular file."},
    {kMsgFileTooLarge,
     u"%1 has %2 bytes, more than the %3 bytes Tralkin reads of such a file. Nothing was read from it; check that "
     u"it is the file you meant."},
    {kMsgUnknownCodePage,
     u"Unknown code page %1 (%2). Give a Windows code page number such as 936 or 1252, or an ICU converter name "
     u"such as UTF-8."},
};

}  // namespace

std::span<const BuiltInText> BuiltInStartupTexts() { return kBuiltInStartupTexts; }

Status StartUp(SharedState& state, IniModule& ini, MessageTable& messages, const StartupOptions& options) {
    std::optional<CodePage> override_page;
    Status unknown_override;
    // An unknown name leaves override_page empty and the reason in unknown_override, which StartUp
    // returns once every step has still run.
    if (!options.code_page.empty()) override_page = CodePage::Open(options.code_page, &unknown_override);

    ini.SelectIniFile(u"Tralkin", u"Normal");
    // Settings files that are not UTF-8 are read in the code page they name.
    ini.SetCodePage(override_page ? *override_page
                                  : CodePageOrLocaleDefault(ToUtf8(ini.ReadIniValue(u"CodePage", u""))));
    PrepareLanguage(state, ini);
    // Applied after PrepareLanguage, so it replaces the name resolved there.
    if (!options.language.empty()) state.CurLanguageName = options.language;
    ReadStartupSettings(state, ini);
    // Applied after ReadStartupSettings, which would otherwise set the code page from the key.
    if (override_page) {
        state.settings.CodePage = FromUtf8(options.code_page);
        state.code_page = *override_page;
    }
    // The message table is read in the final code page.
    ini.SetCodePage(state.code_page);
    LoadMessageTable(state, ini, messages);
    if (messages.Empty()) {
        for (const BuiltInText& text : kBuiltInStartupTexts) messages.Set(text.number, std::u16string(text.text));
    }
    state.VersionText = VersionText();
    return unknown_override;
}

Status CheckSettingsFile(const IniModule& ini) {
    const std::filesystem::path file = ini.ReadFile();
    struct stat info {};
    // Only ENOENT counts as missing; any other stat failure goes on to ReadWholeFile, whose status
    // reports why.
    if (::stat(file.c_str(), &info) != 0 && errno == ENOENT) {
        Message missing = Message::Number(kMsgSettingsFileMissing, {Quoted(ini.CurrentFile())});
        if (const std::filesystem::path copy = ini.UserCopy(); !copy.empty())
            missing.AddText(u"\n").Add(kMsgNoUserSettingsCopy, {Quoted(copy)});
        return Status::Fail(std::move(missing));
    }
    std::string bytes;
    // The bytes are discarded; the read only proves the file can be read.
    return ReadWholeFile(file, bytes);
}

}  // namespace tralkin
