// The message numbers the core hands back and the delivered language files:
// every number has a text in every language, with the same arguments, and
// no number is used in the sources without being in the core's list.
#include "core/message_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/message_test_util.h"

namespace tralkin {
namespace {

const std::u16string kLanguages[] = {u"English", u"ChineseSimplified", u"ChineseTraditional"};

// The argument numbers a text names (%1 to %9; "%%" is a percent sign).
std::set<int> Placeholders(std::u16string_view text) {
    std::set<int> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%') continue;
        if (text[i + 1] >= u'1' && text[i + 1] <= u'9') found.insert(text[i + 1] - u'0');
        ++i;
    }
    return found;
}

bool Listed(int number) {
    return std::find(std::begin(kCoreMessageNumbers), std::end(kCoreMessageNumbers), number) !=
           std::end(kCoreMessageNumbers);
}

TEST(CoreMessages, EachHasATextInEveryLanguageWithTheSameArguments) {
    const MessageTable& english = DeliveredMessages(u"English");
    for (const std::u16string& language : kLanguages) {
        SCOPED_TRACE(ToUtf8(language));
        const MessageTable& table = DeliveredMessages(language);
        for (int number : kCoreMessageNumbers) {
            SCOPED_TRACE(number);
            const std::u16string text = table.Text(number);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(Placeholders(text), Placeholders(english.Text(number))) << ToUtf8(text);
        }
    }
}

TEST(CoreMessages, NoNumberIsListedTwice) {
    std::set<int> seen;
    for (int number : kCoreMessageNumbers) EXPECT_TRUE(seen.insert(number).second) << number;
}

// Every message number written in the core's or the console's sources is in
// kCoreMessageNumbers, so the test above covers everything a front end may be
// handed. A number is 80001 to 80999 standing alone (80000 is the count key,
// not a message).
TEST(CoreMessages, EveryNumberInTheSourcesIsListed) {
    const std::filesystem::path src = std::filesystem::path(TRALKIN_SOURCE_DIR) / "src";
    std::size_t files = 0;
    for (const char* dir : {"text", "config", "core", "extract", "replace", "memory", "textres", "cli"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(src / dir)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            for (std::size_t at = code.find("80"); at != std::string::npos; at = code.find("80", at + 1)) {
                if (at > 0 && word_char(code[at - 1])) continue;
                std::size_t end = at;
                while (end < code.size() && std::isdigit(static_cast<unsigned char>(code[end]))) ++end;
                if (end - at != 5 || (end < code.size() && word_char(code[end]))) continue;
                const int number = std::stoi(code.substr(at, 5));
                if (number <= 80000 || number > 80999) continue;
                const auto line = std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
                EXPECT_TRUE(Listed(number)) << entry.path().lexically_relative(src).string() << ":" << line << ": "
                                            << number;
            }
        }
    }
    EXPECT_GT(files, 50u) << "the sources were not found under " << src;
}

}  // namespace
}  // namespace tralkin
