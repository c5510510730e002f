/*
 * Turns the settings file into the shared start-up state: numeric limits, file paths joined onto
 * the program folder, the allowed-character tables, the page-transition map and the working code
 * page. ReadStartupSettings drives it, and state.AppDir must be set first because every path is
 * built from it. Its order matters: the tables are cleared before any SearchStr value marks them,
 * and the escape map is loaded before those values are decoded. AppDir, UserConfigDir and
 * VersionText stand apart, and StoreResult copies a command's returned names back into the state.
 */
#include "config/settings.h"

#include <cstdlib>
#include <system_error>

#include "config/ini.h"
#include "text/numeric.h"
#include "text/strutil.h"
#include "text/unicode.h"

#ifndef TRALKIN_VERSION_MAJOR
// Used only when the build gives no version; VersionText then yields "Tralkin 1.00".
#define TRALKIN_VERSION_MAJOR 1
#endif
#ifndef TRALKIN_VERSION_MINOR
#define TRALKIN_VERSION_MINOR 0
#endif

namespace tralkin {

namespace {

constexpr char16_t kTitle[] = u"Tralkin";

// A flag is off only for the exact text "0".
bool ReadFlag(const IniModule& ini, std::u16string_view key) { return ini.ReadIniValue(key, u"1") != u"0"; }

// The default passes through the same conversion as a stored value, so both give the same kind of
// number.
std::int32_t ReadNumber(const IniModule& ini, std::u16string_view key, std::u16string_view default_value) {
    return NumericInt32(ini.ReadIniValue(key, default_value));
}

}  // namespace

// If canonical fails, the raw link target is tried, and if that fails too, the working directory.
// For "/opt/tralkin" the result is "/opt/tralkin/"; for the root "/", the separator is dropped and
// added back, giving "/".
std::filesystem::path AppDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    std::string text = dir.native();
    // Exactly one trailing separator: one removed, one appended.
    if (!text.empty() && text.back() == '/') text.pop_back();
    text.push_back('/');
    return std::filesystem::path(text);
}

// Plain string concatenation, so app_dir must already end in a separator, as AppDir guarantees.
// "/opt/t/" with "Lang\zh.ini" gives "/opt/t/Lang/zh.ini"; an empty value gives the folder itself.
std::filesystem::path AppPath(const std::filesystem::path& app_dir, std::u16string_view value) {
    std::string tail = ToUtf8(value);
    // Values written on Windows name folders with backslashes.
    for (char& c : tail) {
        if (c == '\\') c = '/';
    }
    return std::filesystem::path(app_dir.native() + tail);
}

void ClearCharacterClasses(CharacterClasses& classes) {
    // One entry for each of the 65536 possible code units, so WideIndex never leaves the vector.
    classes.WideClass.assign(65536, 0);
    classes.ByteClass.fill(0);
}

void MarkCharacters(CharacterClasses& classes, std::u16string_view text) {
    // Restores the full size when a caller replaced the vector, keeping every WideIndex in range.
    if (classes.WideClass.size() != 65536) classes.WideClass.assign(65536, 0);
    for (const char16_t unit : text) {
        // The byte table takes only the low byte: U+4E2D marks byte 0x2D. Its wide index is 0x4E2D
        // read as signed (20013) plus 32768, which is 52781; U+FFFF reads as -1 and lands at
        // 32767.
        classes.ByteClass[static_cast<std::uint8_t>(unit & 0xFF)] = 0xFFFF;
        classes.WideClass[CharacterClasses::WideIndex(unit)] = 0xFFFF;
    }
}

// Starts from the identity map, then applies each "from:to" piece; "3:7,5:0" sends page 3 to 7 and
// page 5 to 0, and every other page stays itself.
void LoadPageTransitions(std::array<std::int32_t, kPageCount>& map, std::u16string_view text) {
    for (int k = 0; k < kPageCount; ++k) map[static_cast<std::size_t>(k)] = k;
    for (const std::u16string& piece : Split(u",", text, 0)) {
        // A piece without ":" or with an index outside the pages ends the
        // parse; what was set so far stays.
        if (piece.find(u':') == std::u16string::npos) return;
        const std::vector<std::u16string> parts = Split(u":", piece, 2);
        const std::int32_t index = NumericInt32(parts[0]);
        if (index < 0 || index >= kPageCount) return;
        map[static_cast<std::size_t>(index)] = NumericInt32(parts.size() > 1 ? parts[1] : std::u16string());
    }
}

// Each default text matches the Settings initializer, so a missing key gives the same value as a
// fresh record.
void LoadSettings(Settings& settings, const IniModule& ini) {
    settings.VBStrMinLen = ReadNumber(ini, u"VBStrMinLen", u"2");
    settings.VBStrMaxLen = ReadNumber(ini, u"VBStrMaxLen", u"512");
    settings.DelphiStrMinLen = ReadNumber(ini, u"DelphiStrMinLen", u"2");
    settings.DelphiStrMaxLen = ReadNumber(ini, u"DelphiStrMaxLen", u"512");
    settings.DelphiStrFFCounts = ReadNumber(ini, u"DelphiStrFFCounts", u"4");
    settings.ASCIIMinLen = ReadNumber(ini, u"ASCIIMinLen", u"2");
    settings.ASCIIMaxLen = ReadNumber(ini, u"ASCIIMaxLen", u"512");
    settings.UniCodeMinLen = ReadNumber(ini, u"UniCodeMinLen", u"1");
    settings.UniCodeMaxLen = ReadNumber(ini, u"UniCodeMaxLen", u"256");
    settings.UserDefineEditor = ini.ReadIniValue(u"UserDefineEditor", u"");
}

// Falls back from the named page to the locale's page, and from there to Windows 1252, so a
// CodePage is always returned.
CodePage CodePageOrLocaleDefault(std::string_view name) {
    if (!name.empty()) {
        if (auto opened = CodePage::Open(name)) return *opened;
    }
    if (auto locale = CodePage::Open("")) return *locale;
    return CodePage::Default1252();
}

// EditorStartMode is read here because LoadSettings does not cover it.
void ReadStartupSettings(SharedState& state, const IniModule& ini) {
    Settings& settings = state.settings;
    ClearCharacterClasses(state.classes);
    LoadEscapeMap(state.escape_map, ini.ReadIniValue(u"ModeMatching", u""));
    settings.EditorStartMode = ReadNumber(ini, u"EditorStartMode", u"1");
    LoadSettings(settings, ini);
    // An empty value yields the program folder itself rather than an empty path.
    settings.UniCodeGBK = AppPath(state.AppDir, ini.ReadIniValue(u"UniCodeGBK", u""));
    settings.UniCodeBIG5 = AppPath(state.AppDir, ini.ReadIniValue(u"UniCodeBIG5", u""));
    settings.UniCodeChinese = AppPath(state.AppDir, ini.ReadIniValue(u"UniCodeChinese", u""));
    settings.PDef = AppPath(state.AppDir, ini.ReadIniValue(u"PDef", u""));
    settings.LangDir = ini.ReadIniValue(u"LangDir", u"");
    settings.VBOnlySearchEven = ReadFlag(ini, u"VBOnlySearchEven");
    settings.DelTxtBakAfterUpgrade = ReadFlag(ini, u"DelTxtBakAfterUpgrade");
    LoadPageTransitions(state.AutoFormChange, ini.ReadIniValue(u"AutoFormChange", u""));
    settings.CodePage = ini.ReadIniValue(u"CodePage", u"");
    // Settings::CodePage keeps the key's raw text, while state.code_page holds whatever page was
    // actually opened, which may be a fallback.
    state.code_page = CodePageOrLocaleDefault(ToUtf8(settings.CodePage));

    // The numbered keys from SearchStr1 up to the first empty one; their
    // escapes are decoded with the map loaded above.
    for (std::uint32_t n = 1;; ++n) {
        // Keys are read as "SearchStr1", "SearchStr2" and so on, so with only SearchStr1 and
        // SearchStr3 present, just the first is read.
        std::u16string value = ini.ReadIniValue(u"SearchStr" + FromUtf8(std::to_string(n)), u"");
        if (value.empty()) break;
        ReadEscapedLine(state.escape_map, nullptr, value);
        MarkCharacters(state.classes, value);
    }
}

// The minor number is padded to two digits: major 2 with minor 5 gives "Tralkin 2.05", and minor
// 12 gives "2.12".
std::u16string VersionText() {
    std::string minor = std::to_string(TRALKIN_VERSION_MINOR);
    if (minor.size() < 2) minor.insert(0, 2 - minor.size(), '0');
    return std::u16string(kTitle) + u" " + FromUtf8(std::to_string(TRALKIN_VERSION_MAJOR) + "." + minor);
}

std::filesystem::path UserConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; a relative one falls through to HOME.
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "Tralkin";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".config" / "Tralkin";
    return {};
}

// An empty returned name leaves the stored one as it was.
void StoreResult(SharedState& state, const CommandResult& result) {
    if (!result.program_file.empty()) state.ProgramFileName = result.program_file;
    if (!result.backup_file.empty()) state.BackupFileName = result.backup_file;
}

}  // namespace tralkin
