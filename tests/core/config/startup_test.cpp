// Start-up without its settings file: both front ends stop on
// CheckSettingsFile's failure, which reads as a sentence even when the
// language file is missing too.
#include "config/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/ini.h"
#include "config_test_util.h"
#include "core/message_numbers.h"
#include "core/message_test_util.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Collects message numbers in order, skipping pieces whose number is 0.
std::vector<int> Numbers(const Message& message) {
    std::vector<int> numbers;
    for (const MessagePiece& piece : message.pieces)
        if (piece.number != 0) numbers.push_back(piece.number);
    return numbers;
}

// StartUp succeeds in every case, and CheckSettingsFile reports afterwards. The per-user path
// appears in the failure only when SetUserDir was called. A FIFO beside the program fails on its
// file type.
TEST(SettingsFile, MissingOnlyWhenNeitherBesideTheProgramNorPerUser) {
    enum class Where { kNone, kBesideProgram, kPerUserCopy, kNamedPipe };
    const struct {
        const char* name;
        Where settings;
        bool user_folder;
        std::vector<int> failure;  // empty: start-up may go on
        std::vector<std::string> named;
    } cases[] = {
        {"beside the program", Where::kBesideProgram, true, {}, {}},
        {"only the per-user copy", Where::kPerUserCopy, true, {}, {}},
        {"neither", Where::kNone, true, {kMsgSettingsFileMissing, kMsgNoUserSettingsCopy},
         {"app/Tralkin.ini\" is missing", "(\"<dir>/user/Tralkin.ini\")"}},
        {"neither, and no per-user folder", Where::kNone, false, {kMsgSettingsFileMissing},
         {"Tralkin cannot start: its settings file \"<dir>/app/Tralkin.ini\" is missing"}},
        {"a named pipe beside the program", Where::kNamedPipe, true, {kMsgNotRegularFile},
         {"app/Tralkin.ini\" is not a regular file"}},
    };
    const std::string settings = "[Normal]\r\nLanguages=English\r\nLangDir=Lang/\r\nSearchStr1=abc\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.settings == Where::kBesideProgram) dir.Write("app/Tralkin.ini", settings);
        if (c.settings == Where::kPerUserCopy) dir.Write("user/Tralkin.ini", settings);
        // app/ is created in every case, so AppDir exists even when no settings file is written
        // there.
        std::filesystem::create_directories(dir.Path() / "app");
        if (c.settings == Where::kNamedPipe) {
            // POSIX only. Opening a FIFO with no writer blocks, so the check has to reject it by
            // type without reading.
            ASSERT_EQ(mkfifo((dir.Path() / "app/Tralkin.ini").c_str(), 0600), 0);
        }
        SharedState state;
        state.AppDir = std::filesystem::path(dir.Path().native() + "/app/");
        IniModule ini(state.AppDir, CodePage::Default1252());
        if (c.user_folder) ini.SetUserDir(dir.Path() / "user");
        MessageTable messages;  // no language file in either folder: the built-in texts
        ASSERT_TRUE(StartUp(state, ini, messages).ok());

        const Status status = CheckSettingsFile(ini);
        EXPECT_EQ(Numbers(status.message), c.failure);
        if (c.failure.empty()) {
            EXPECT_TRUE(state.classes.ByteAllowed('a')) << "the settings were read";
        }
        const std::string shown = ToUtf8(messages.Render(status.message));
        for (std::string named : c.named) {
            if (const auto at = named.find("<dir>"); at != std::string::npos) named.replace(at, 5, dir.Path().string());
            EXPECT_NE(shown.find(named), std::string::npos) << shown;
        }
    }
}

// The built-in start-up texts must match the shipped English file word for word, so a failure
// reads the same with or without Lang/English.ini.
TEST(SettingsFile, BuiltInTextsAreTheDeliveredEnglishTexts) {
    for (const BuiltInText& text : BuiltInStartupTexts()) {
        SCOPED_TRACE(text.number);
        EXPECT_EQ(std::u16string(text.text), DeliveredMessages(u"English").Text(text.number));
    }
}

}  // namespace
}  // namespace tralkin
