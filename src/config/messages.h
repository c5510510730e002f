// The user-interface language: language names, the message table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"

namespace tralkin {

class IniModule;
struct SharedState;

class MessageTable {
public:
    // Text of message `number`; empty when the table has none.
    [[nodiscard]] std::u16string Text(int number) const;
    void Set(int number, std::u16string text) { texts_[number] = std::move(text); }
    [[nodiscard]] bool Empty() const { return texts_.empty(); }
    // The message with its numbers resolved; a number without text reads as
    // its decimal number.
    [[nodiscard]] std::u16string Render(const Message& message) const;

private:
    std::map<int, std::u16string> texts_;
};

// A message text with %1 to %9 replaced by the pieces (a missing piece
// reads as nothing) and "%%" by a percent sign.
[[nodiscard]] std::u16string FillArguments(std::u16string_view text, const std::vector<std::u16string>& args);

// "English", "ChineseSimplified" or "ChineseTraditional" from a POSIX locale name.
std::u16string LocaleName(std::string_view locale);
std::u16string LocaleName();  // from the environment (LC_ALL, LC_MESSAGES, LANG)

// Reads "Languages" and "CurLanguage" and sets CurLanguageName.
void PrepareLanguage(SharedState& state, IniModule& ini);
std::u16string ResolveLanguageName(const std::vector<std::u16string>& languages, std::int16_t& cur_language,
                                   std::u16string_view locale_name);
// The language file of the current language: AppDir + LangDir + name (+ ".ini").
std::filesystem::path LanguageFilePath(const SharedState& state);
void LoadMessageTable(const SharedState& state, IniModule& ini, MessageTable& table);

}  // namespace tralkin
