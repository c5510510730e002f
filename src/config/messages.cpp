#include "config/messages.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "config/ini.h"
#include "text/numeric.h"
#include "config/settings.h"
#include "text/strutil.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

constexpr int kMessageCountKey = 80000;  // the key holding the message count

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::u16string(text);
}

// The message number a key names: the key must be written as the decimal
// number itself (no sign, no leading zero), as the loader reads key i.
bool KeyNumber(std::u16string_view key, std::int64_t& number) {
    if (key.empty() || key.size() > 10 || key.front() == u'0') return false;
    number = 0;
    for (char16_t c : key) {
        if (c < u'0' || c > u'9') return false;
        number = number * 10 + (c - u'0');
    }
    return true;
}

}  // namespace

std::u16string MessageTable::Text(int number) const {
    const auto it = texts_.find(number);
    return it == texts_.end() ? std::u16string() : it->second;
}

std::u16string MessageTable::Render(const Message& message) const {
    std::u16string out;
    for (const MessagePiece& piece : message.pieces) {
        if (piece.number == 0) {
            out += piece.text;
            continue;
        }
        std::u16string text = Text(piece.number);
        if (text.empty()) {
            // No text for the number (an old language file): the number and
            // its pieces still tell what happened.
            out += FromUtf8(std::to_string(piece.number));
            for (const std::u16string& arg : piece.args) out += u" " + arg;
            continue;
        }
        out += FillArguments(text, piece.args);
    }
    return out;
}

std::u16string FillArguments(std::u16string_view text, const std::vector<std::u16string>& args) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // %1 to %9 name the pieces; "%%" is a percent sign; any other % stays.
        if (text[i] == u'%' && i + 1 < text.size()) {
            const char16_t next = text[i + 1];
            if (next >= u'1' && next <= u'9') {
                const std::size_t index = static_cast<std::size_t>(next - u'1');
                if (index < args.size()) out += args[index];
                ++i;
                continue;
            }
            if (next == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::u16string LocaleName(std::string_view locale) {
    // "zh_CN.UTF-8", "zh_TW@euro", "zh-HK": language and territory only.
    const auto cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    std::string name(locale);
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    if (name == "zh_CN" || name == "zh_SG") return u"ChineseSimplified";
    if (name == "zh_TW" || name == "zh_HK") return u"ChineseTraditional";
    return u"English";
}

std::u16string LocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return LocaleName(value);
    }
    return LocaleName(std::string_view());
}

void PrepareLanguage(SharedState& state, IniModule& ini) {
    ini.SelectIniFile(u"Tralkin", u"Normal");
    state.Languages.clear();
    for (const std::u16string& name : Split(u",", ini.ReadIniValue(u"Languages", u""), 0)) {
        state.Languages.push_back(TrimBlanks(name));
    }
    state.CurLanguage = NumericInt16(ini.ReadIniValue(u"CurLanguage", u"-1"));
    state.CurLanguageName = ResolveLanguageName(state.Languages, state.CurLanguage, LocaleName());
}

std::u16string ResolveLanguageName(const std::vector<std::u16string>& languages, std::int16_t& cur_language,
                                   std::u16string_view locale_name) {
    // Without any language the built-in English file is the only choice.
    if (languages.empty()) {
        cur_language = -1;
        return u"English";
    }
    if (cur_language < 0) {
        cur_language = 0;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            if (languages[i] == locale_name) {
                cur_language = static_cast<std::int16_t>(i);
                break;
            }
        }
    }
    // An index beyond the list (the list changed since it was stored) falls
    // back to the first language.
    if (static_cast<std::size_t>(cur_language) >= languages.size()) cur_language = 0;
    return languages[static_cast<std::size_t>(cur_language)];
}

std::filesystem::path LanguageFilePath(const SharedState& state) {
    std::u16string name = state.settings.LangDir + state.CurLanguageName;
    const bool has_ini = name.size() >= 4 && [&] {
        std::u16string tail = name.substr(name.size() - 4);
        for (char16_t& c : tail) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return tail == u".ini";
    }();
    if (!has_ini) name += u".ini";
    return AppPath(state.AppDir, name);
}

void LoadMessageTable(const SharedState& state, IniModule& ini, MessageTable& table) {
    ini.SelectIniFile(state.settings.LangDir + state.CurLanguageName, state.CurLanguageName);
    const std::int64_t count = NumericInt64(ini.ReadIniValue(FromUtf8(std::to_string(kMessageCountKey)), u""));
    if (count > 0) {
        // The keys of the section are taken in one pass rather than key by
        // key, so a huge count costs nothing; numbers past the int range can
        // never be shown and are left out.
        const std::int64_t last = kMessageCountKey + count;
        MessageTable fresh;
        for (const auto& [key, value] : ini.ReadIniSectionPairs()) {
            std::int64_t number = 0;
            if (!KeyNumber(key, number)) continue;
            if (number <= kMessageCountKey || number > last || number > std::numeric_limits<int>::max()) continue;
            if (!value.empty()) fresh.Set(static_cast<int>(number), value);
        }
        table = std::move(fresh);
    }
    ini.SelectIniFile(u"Tralkin", u"Normal");
}

}  // namespace tralkin
