// The configuration record and the shared state every subsystem reads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "text/codepage.h"
#include "text/escape.h"

namespace tralkin {

class IniModule;

// Values of the settings keys, each under the name of its key.
struct Settings {
    std::int32_t EditorStartMode = 1;
    std::int32_t VBStrMinLen = 2;
    std::int32_t VBStrMaxLen = 512;
    std::int32_t DelphiStrMinLen = 2;
    std::int32_t DelphiStrMaxLen = 512;
    std::int32_t DelphiStrFFCounts = 4;
    std::int32_t ASCIIMinLen = 2;
    std::int32_t ASCIIMaxLen = 512;
    std::int32_t UniCodeMinLen = 1;
    std::int32_t UniCodeMaxLen = 256;
    std::u16string UserDefineEditor;
    std::filesystem::path UniCodeGBK;      // AppDir + value
    std::filesystem::path UniCodeBIG5;     // AppDir + value
    std::filesystem::path UniCodeChinese;  // AppDir + value
    std::filesystem::path PDef;            // AppDir + value
    std::u16string LangDir;
    bool VBOnlySearchEven = true;
    bool DelTxtBakAfterUpgrade = true;
    std::u16string CodePage;  // "CodePage": Windows number or ICU name; empty: from the locale
};

inline constexpr int kPageCount = 14;

// Allowed-character tables: 0 (not allowed inside a string) or 0xFFFF (allowed).
struct CharacterClasses {
    std::array<std::uint16_t, 256> ByteClass{};
    // Indexed by the code unit read as signed 16-bit plus 32768.
    std::vector<std::uint16_t> WideClass = std::vector<std::uint16_t>(65536, 0);

    static constexpr std::size_t WideIndex(char16_t unit) {
        return static_cast<std::size_t>(static_cast<std::int16_t>(unit) + 32768);
    }
    [[nodiscard]] bool ByteAllowed(std::uint8_t b) const { return ByteClass[b] != 0; }
    [[nodiscard]] bool WideAllowed(char16_t u) const { return WideClass[WideIndex(u)] != 0; }
};

// The identity page map: every page stays in front after its command.
[[nodiscard]] constexpr std::array<std::int32_t, kPageCount> IdentityPageMap() {
    std::array<std::int32_t, kPageCount> map{};
    for (int page = 0; page < kPageCount; ++page) map[page] = page;
    return map;
}

// What a command reads: the start-up state and the file names of the boxes.
// A front end that runs a command off its user-interface thread copies this
// part of the shared state there (a snapshot), so the command never sees the
// live state; what the command hands back (backup and trimmed file names,
// counts) comes in its result and is stored by StoreResult on that thread.
struct CommandState {
    std::filesystem::path AppDir;  // ends in exactly one separator
    Settings settings;
    CharacterClasses classes;
    EscapeMap escape_map;
    CodePage code_page = CodePage::Default1252();

    std::filesystem::path ProgramFileName;
    std::filesystem::path ComparisonFileName;
    std::filesystem::path DictionaryFileName;
    std::int32_t TextResourceFormat = 0;  // the text-resource pages' format list
};

// Shared state of the run: owned by the application (or a test) and passed
// by reference; nothing here is a hidden global.
struct SharedState : CommandState {
    std::array<std::int32_t, kPageCount> AutoFormChange = IdentityPageMap();

    std::filesystem::path BackupFileName;
    std::int32_t SplitMethod = 0;
    std::u16string VersionText;

    std::vector<std::u16string> Languages;
    std::int16_t CurLanguage = -1;
    std::u16string CurLanguageName;
};

// Stores what a command handed back (trimmed program name, backup name) in
// the shared state; front ends call it on the thread that owns the state.
void StoreResult(SharedState& state, const CommandResult& result);

// The folder of the running executable (symlinks resolved), with one trailing separator.
std::filesystem::path AppDir();
// Where the per-user copy of the settings lives when the program folder
// cannot be written: $XDG_CONFIG_HOME/Tralkin, else ~/.config/Tralkin; empty
// when neither is known.
std::filesystem::path UserConfigDir();
// The one join of the program folder with a name relative to it (a settings
// value, a language file, a file named by a message): AppDir + name, nothing
// inserted between them, backslashes taken as folder separators.
std::filesystem::path AppPath(const std::filesystem::path& app_dir, std::u16string_view value);

void ClearCharacterClasses(CharacterClasses& classes);
// Marks every code unit of `text` (already unescaped) in both tables.
void MarkCharacters(CharacterClasses& classes, std::u16string_view text);
void LoadPageTransitions(std::array<std::int32_t, kPageCount>& map, std::u16string_view text);
// Reads the ten keys from "VBStrMinLen" to "UserDefineEditor".
void LoadSettings(Settings& settings, const IniModule& ini);
// Start-up steps: AppDir must already be set in `state`; reads from the
// current INI file (the settings file, section "Normal").
// Also reads "CodePage" into Settings::CodePage and opens it as state.code_page
// (the locale's code page when the name is empty or unknown).
void ReadStartupSettings(SharedState& state, const IniModule& ini);
std::u16string VersionText();

// The code page named by a "CodePage" value; empty or unknown: the locale's
// (Windows 1252 when even that cannot be opened).
[[nodiscard]] CodePage CodePageOrLocaleDefault(std::string_view name);

}  // namespace tralkin
