/*
 * Tests TranslateNewVersion, which loads the memory file named by DictionaryFileName into a
 * HashTable and rewrites the comparison file. Each entry whose source text matches a memory key
 * takes that key's translation; unmatched entries keep their own. A memory that is not a .dic file
 * is keyed by the text after the first colon of its position lines, as PairKey gives. A .dic
 * memory is read as back-to-back source and translation lines. The run reports how many entries it
 * translated, keeps the old file as a backup unless DelTxtBakAfterUpgrade is on, and leaves the
 * table empty. Unreadable or non-regular inputs fail before anything is written.
 */
#include "memory/dictionary_upgrade.h"

#include <sys/stat.h>

#include "memory_test_util.h"

namespace tralkin {
namespace {

using namespace testing_memory;

class TranslateNewVersionTest : public MemoryFilesTest {};

// Keys ignore positions, so memory entry 100 "Open" translates both 120 and 300. "Close" has no
// key and stays, which makes entries_translated 2.
TEST_F(TranslateNewVersionTest, OldComparisonFileTranslatesByPairKey) {
    struct Case {
        bool delete_backup;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.delete_backup ? "DelTxtBakAfterUpgrade on" : "DelTxtBakAfterUpgrade off");
        const std::string before = Crlf({"", "120:Open", "Open", "", "250:Close", "Close", "", "300:Open", "Open"});
        state_.DictionaryFileName = Write("old.a.txt", Crlf({"", "100:Open", "Öffnen", "", "200:Save", "Speichern"}));
        Write("app.exe.a.txt", before);
        state_.settings.DelTxtBakAfterUpgrade = c.delete_backup;

        HashTable table;
        const CommandResult result = TranslateNewVersion(state_, table);

        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Numbers(result.message), std::vector<int>{kMsgUpgradeDone});
        EXPECT_EQ(result.entries_translated, 2);
        EXPECT_EQ(Read(Comparison()),
                  Crlf({"", "120:Open", "Öffnen", "", "250:Close", "Close", "", "300:Open", "Öffnen"}));
        // The backup path is reported even when the backup is deleted afterwards.
        EXPECT_EQ(result.backup_file, Backup());
        EXPECT_EQ(Exists(Backup()), !c.delete_backup);
        if (!c.delete_backup) {
            EXPECT_EQ(Read(Backup()), before);
        }
        // The table is emptied after a successful run as well as after a failed one.
        EXPECT_TRUE(table.关键字组().empty());
    }
}

TEST_F(TranslateNewVersionTest, MemoryAndFileKinds) {
    struct Case {
        const char* name;
        std::string memory_name;
        std::string memory;
        std::string comparison_name;
        std::string comparison;
        std::string expected;
        std::int64_t translated;
    };
    // The matching is exact, so "open" and "Open " miss "Open". In "old.DIC" the extension does
    // not count as a dictionary, so "x:Open" gives the key "Open" with "Auf". A memory with an odd
    // number of lines drops its last line, so "Save" has no translation. An entry "6:Open" with no
    // translation line still gets "Auf" written. "30:" has an empty key and keeps "Leer".
    const Case cases[] = {
        {"an edited translation unknown to the memory is kept", "old.a.txt", Crlf({"", "1:Save", "Speichern"}),
         "app.exe.a.txt", Crlf({"", "5:Open", "Auf", "", "6:Save", "Save"}),
         Crlf({"", "5:Open", "Auf", "", "6:Save", "Speichern"}), 1},
        {"a repeated source text: the later translation wins", "old.a.txt",
         Crlf({"", "1:Open", "Auf", "", "2:Open", "Öffnen"}), "app.exe.a.txt", Crlf({"", "5:Open", "Open"}),
         Crlf({"", "5:Open", "Öffnen"}), 1},
        {"case and trailing blanks do not match", "old.a.txt", Crlf({"", "1:open", "x", "", "2:Open ", "y"}),
         "app.exe.a.txt", Crlf({"", "5:Open", "Open"}), Crlf({"", "5:Open", "Open"}), 0},
        {"a .dic memory: pairs back to back and separated alike", "old.dic",
         Crlf({"Open", "Öffnen", "", "Save", "Speichern", "", "", "a:b", "c"}), "app.exe.a.txt",
         Crlf({"", "5:Open", "Open", "", "6:Save", "Save", "", "7:a:b", "a:b"}),
         Crlf({"", "5:Open", "Öffnen", "", "6:Save", "Speichern", "", "7:a:b", "c"}), 3},
        {"old.DIC is a comparison file: keys after the first colon", "old.DIC", Crlf({"Open", "Öffnen", "x:Open", "Auf"}),
         "app.exe.a.txt", Crlf({"", "5:Open", "Open"}), Crlf({"", "5:Open", "Auf"}), 1},
        {"a memory with an odd number of lines ignores its last", "old.dic", Crlf({"Open", "Auf", "Save"}),
         "app.exe.a.txt", Crlf({"", "5:Save", "Save"}), Crlf({"", "5:Save", "Save"}), 0},
        {"the last first line of an odd file is still written", "old.dic", Crlf({"Open", "Auf"}), "app.exe.a.txt",
         Crlf({"", "5:Save", "Save", "", "6:Open"}), Crlf({"", "5:Save", "Save", "", "6:Open", "Auf"}), 1},
        {"a dictionary file is rewritten in dictionary layout", "old.dic", Crlf({"Open", "Auf"}), "new.dic",
         Crlf({"Open", "Open", "Close", "Close"}), Crlf({"", "Open", "Auf", "", "Close", "Close"}), 1},
        {"escaped lines match in their escaped form", "old.dic", Crlf({"a\\tb", "x\\ny"}), "app.exe.a.txt",
         Crlf({"", "5:a\\tb", "a\\tb"}), Crlf({"", "5:a\\tb", "x\\ny"}), 1},
        {"an empty source text keeps its own translation line", "old.dic", Crlf({"Open", "Auf"}), "app.exe.a.txt",
         Crlf({"", "30:", "Leer", "", "31:Open", "Open"}), Crlf({"", "30:", "Leer", "", "31:Open", "Auf"}), 1},
        {"an empty comparison file stays empty", "old.dic", Crlf({"Open", "Auf"}), "app.exe.a.txt", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state_.DictionaryFileName = Write(c.memory_name, c.memory);
        state_.ComparisonFileName = Write(c.comparison_name, c.comparison);
        // Called without a table; the check below is on the file and the count only.
        const CommandResult result = TranslateNewVersion(state_);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Read(state_.ComparisonFileName), c.expected);
        EXPECT_EQ(result.entries_translated, c.translated);
        // SetUp leaves DelTxtBakAfterUpgrade off, so every case keeps a backup holding the input
        // bytes, even an empty one.
        EXPECT_EQ(Read(BackupNameFor(state_.ComparisonFileName)), c.comparison);
    }
}

TEST_F(TranslateNewVersionTest, UnreadableMemoryChangesNothing) {
    const std::string before = Crlf({"", "5:Open", "Open"});
    Write("app.exe.a.txt", before);
    HashTable table;
    // A leftover entry; the failed run must clear it too.
    table.新增(u"left over", u"by someone");
    state_.DictionaryFileName = dir_ / "missing.dic";

    const CommandResult result = TranslateNewVersion(state_, table);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(EnglishText(result.message).find("missing.dic"), std::string::npos);
    EXPECT_EQ(Read(Comparison()), before);
    // The failure comes before the rewrite, so no backup is made.
    EXPECT_FALSE(Exists(Backup()));
    EXPECT_TRUE(table.关键字组().empty());
}

// Each input is checked for being a regular file before it is read, and the message names the
// offending path followed by "\" is not a regular file".
TEST_F(TranslateNewVersionTest, FilesThatAreNoRegularFilesFailAtOnce) {
    // A named pipe waited for a writer forever; /dev/zero was read until memory ran out.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const std::string before = Crlf({"", "5:Open", "Open"});
    const fs::path memory = Write("old.a.txt", Crlf({"", "5:Open", "Auf"}));
    const struct {
        const char* name;
        fs::path comparison, memory, named;
    } cases[] = {
        {"memory is a named pipe", Comparison(), dir_ / "pipe", dir_ / "pipe"},
        {"memory is a device", Comparison(), "/dev/zero", "/dev/zero"},
        {"comparison file is a named pipe", dir_ / "pipe", memory, dir_ / "pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("app.exe.a.txt", before);
        state_.ComparisonFileName = c.comparison;
        state_.DictionaryFileName = c.memory;
        HashTable table;
        const CommandResult result = TranslateNewVersion(state_, table);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(EnglishText(result.message).find(c.named.string() + "\" is not a regular file"), std::string::npos)
            << EnglishText(result.message);
        // The real app.exe.a.txt must stay unchanged and without a backup, even when the
        // comparison name points at the pipe.
        EXPECT_EQ(Read(dir_ / "app.exe.a.txt"), before);
        EXPECT_FALSE(Exists(BackupNameFor(dir_ / "app.exe.a.txt")));
    }
}

// Loading clears "stale" first. The repeated key "Open" keeps its later translation, and the
// unpaired last line "Save" adds nothing.
TEST_F(TranslateNewVersionTest, LoadTranslationsReplacesTheTableContent) {
    HashTable table;
    table.新增(u"stale", u"x");
    state_.DictionaryFileName = Write("m.dic", Crlf({"Open", "Auf", "Open", "Öffnen", "Save"}));
    ASSERT_TRUE(LoadTranslations(state_, table).ok());
    EXPECT_EQ(table.关键字组(), std::vector<std::u16string>{u"Open"});
    EXPECT_EQ(table.内容(u"Open"), u"Öffnen");
}

TEST(DictionaryFile, KindAndPairKey) {
    struct Case {
        const char* name;
        bool dictionary;
    };
    // A name counts as a dictionary only if it ends with the lowercase ".dic" extension. ".dic"
    // alone qualifies, and ".dic" on a directory or followed by ".txt" does not.
    const Case kinds[] = {{"a.dic", true}, {"dir.dic/a.txt", false}, {"a.DIC", false}, {"a.dic.txt", false},
                          {".dic", true},  {"a.Dic", false}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDictionaryFile(c.name), c.dictionary);
    }
    // With false, the key is the text after the first colon, and it is empty when there is no
    // colon or nothing follows it. With true, the whole line is the key.
    EXPECT_EQ(PairKey(u"77:a:b:c", false), u"a:b:c");
    EXPECT_EQ(PairKey(u"77:a:b:c", true), u"77:a:b:c");
    EXPECT_EQ(PairKey(u"no colon", false), u"");
    EXPECT_EQ(PairKey(u"30:", false), u"");
}

}  // namespace
}  // namespace tralkin
