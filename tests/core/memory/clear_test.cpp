/*
 * Checks how ClearRedundantItems cleans up a comparison file, method by method. Method 0 drops
 * entries whose key is on the predefined list, 1 drops empty lines, 2 drops entries whose key
 * equals their text, and 3 and 4 drop entries whose position is not a multiple of 4 or of 2. Each
 * case writes the list and the file into the fixture folder, runs the method, and checks the
 * message number, the new content and a backup holding the old content. Indexes outside 0 to 4
 * change nothing, and a missing list fails, leaving both the file and an earlier backup as they
 * were.
 */
#include "memory/clear_redundant.h"

#include "memory_test_util.h"

namespace tralkin {
namespace {

using namespace testing_memory;

class ClearRedundantTest : public MemoryFilesTest {};

TEST_F(ClearRedundantTest, Methods) {
    struct Case {
        const char* name;
        std::int32_t method;
        std::string predefined;
        std::string file_name;
        std::string before;
        std::string after;
        int message;
    };
    // With method 3, positions 0, 4 and 4096 stay while 2, 6 and 4097 go; method 4 drops only
    // 4097. A key "x:a" reads as position 0 and a line "9" with no colon as 9, so only "9" goes.
    // In identical mode the key is everything after the first colon, so "70:a:b" over "a:b" is
    // dropped, while "File " with a trailing space stays. A .dic file keys by its whole first
    // line, so "OK" matches the list there but "1:OK" does not.
    const Case cases[] = {
        {"predefined: exact keys only", 0, Crlf({"OK", "Cancel", "ok"}), "app.exe.a.txt",
         Crlf({"", "10:OK", "OK", "", "20:OKAY", "OKAY", "", "25:Ok", "Ok"}),
         Crlf({"", "20:OKAY", "OKAY", "", "25:Ok", "Ok"}), kMsgClearedPredefined},
        {"predefined: an empty list line removes empty keys", 0, Crlf({"Cancel", "", "x"}), "app.exe.a.txt",
         Crlf({"", "30:", "leer", "", "31:Cancel", "Abbrechen", "", "32:y", "y"}), Crlf({"", "32:y", "y"}),
         kMsgClearedPredefined},
        {"predefined: lines compared in their escaped form", 0, Crlf({"%s\\n"}), "app.exe.a.txt",
         Crlf({"", "1:%s\\n", "%s\\n", "", "2:%s", "%s"}), Crlf({"", "2:%s", "%s"}), kMsgClearedPredefined},
        {"predefined: a dictionary file keys by its whole first line", 0, Crlf({"OK"}), "m.dic",
         Crlf({"OK", "Gut", "1:OK", "x"}), Crlf({"", "1:OK", "x"}), kMsgClearedPredefined},
        {"empty lines: entries back to back", 1, "", "app.exe.a.txt",
         Crlf({"", "", "1:a", "b", "", "2:c", "d", ""}), Crlf({"1:a", "b", "2:c", "d"}), kMsgClearedEmptyLines},
        {"identical: exact comparison", 2, "", "app.exe.a.txt",
         Crlf({"", "40:File", "File", "", "50:File", "Datei", "", "60:File", "File ", "", "70:a:b", "a:b"}),
         Crlf({"", "50:File", "Datei", "", "60:File", "File "}), kMsgClearedIdentical},
        {"identical: a dictionary file compares the whole first line", 2, "", "m.dic",
         Crlf({"Open", "Open", "1:x", "x"}), Crlf({"", "1:x", "x"}), kMsgClearedIdentical},
        {"not a multiple of 4", 3, "", "app.exe.a.txt",
         Crlf({"", "0:a", "a", "", "2:b", "b", "", "4:c", "c", "", "6:d", "d", "", "4096:e", "e", "", "4097:f", "f"}),
         Crlf({"", "0:a", "a", "", "4:c", "c", "", "4096:e", "e"}), kMsgClearedUnaligned},
        {"not a multiple of 2", 4, "", "app.exe.a.txt",
         Crlf({"", "0:a", "a", "", "2:b", "b", "", "6:d", "d", "", "4097:f", "f"}),
         Crlf({"", "0:a", "a", "", "2:b", "b", "", "6:d", "d"}), kMsgClearedUnaligned},
        {"positions: no number reads as 0, no colon reads the whole line", 3, "", "app.exe.a.txt",
         Crlf({"", "x:a", "a", "", "8", "b", "", "9", "c"}), Crlf({"", "x:a", "a", "", "8", "b"}), kMsgClearedUnaligned},
        {"a dictionary file's first lines mostly count as position 0", 3, "", "m.dic", Crlf({"Open", "Auf", "6x", "y"}),
         Crlf({"", "Open", "Auf"}), kMsgClearedUnaligned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Write returns the path it wrote, which becomes the list setting and the comparison file
        // for this case.
        state_.settings.PDef = Write("PreDefine.txt", c.predefined);
        state_.ComparisonFileName = Write(c.file_name, c.before);
        const CommandResult result = ClearRedundantItems(state_, c.method);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Numbers(result.message), std::vector<int>{c.message});
        EXPECT_EQ(Read(state_.ComparisonFileName), c.after);
        // The backup holds the content from before the clean-up.
        EXPECT_EQ(Read(BackupNameFor(state_.ComparisonFileName)), c.before);
        EXPECT_EQ(result.backup_file, BackupNameFor(state_.ComparisonFileName));
    }
}

// -1 and 5 fall outside the methods: no message, no change and no backup.
TEST_F(ClearRedundantTest, OtherMethodIndexesDoNothing) {
    const std::string before = Crlf({"", "1:a", "a"});
    Write("app.exe.a.txt", before);
    for (std::int32_t method : {-1, 5}) {
        const CommandResult result = ClearRedundantItems(state_, method);
        EXPECT_TRUE(result.message.Empty());
        EXPECT_EQ(Read(Comparison()), before);
        EXPECT_FALSE(Exists(Backup()));
    }
}

// An existing backup is written first, so the test can see it is not replaced when the list is
// missing.
TEST_F(ClearRedundantTest, MissingPredefinedListLeavesTheFileUntouched) {
    const std::string before = Crlf({"", "10:OK", "OK"});
    Write("app.exe.a.txt", before);
    Write("app.exe.a.txt.bak", "earlier backup");
    state_.settings.PDef = dir_ / "NoSuchList.txt";

    const CommandResult result = ClearPredefined(state_);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(EnglishText(result.message).find("NoSuchList.txt"), std::string::npos);
    EXPECT_EQ(Read(Comparison()), before);
    EXPECT_EQ(Read(Backup()), "earlier backup");
}

}  // namespace
}  // namespace tralkin
