// Every command that rewrites a comparison file goes through the rewrite
// protocol: a step that fails leaves the file and its earlier backup as they were.
#include <functional>
#include <set>

#include "memory/clear_redundant.h"
#include "memory/dictionary_upgrade.h"
#include "memory/format_conversion.h"
#include "memory/split_merge.h"
#include "memory_test_util.h"

namespace tralkin {
namespace {

using namespace testing_memory;
namespace fs = std::filesystem;

// Adds a listing of the scratch directory, so a test can check that a failed rewrite left no extra
// file behind.
class RewriteFaultTest : public MemoryFilesTest {
protected:
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        // Only file names are kept, in a sorted set, so the iteration order does not matter and
        // any added or removed file shows up as a difference.
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(RewriteFaultTest, AFailingStepLeavesFileAndBackupAsTheyWere) {
    // This one table is reused by every translate run; each failed run must leave it empty, as
    // checked below.
    HashTable table;  // translate's memory, to see it emptied after a failure
    struct Command {
        const char* name;
        std::function<CommandResult(SharedState&)> run;
    };
    // Each of these commands is run once for every step below, with only that step made to fail.
    const Command commands[] = {
        {"translate", [&table](SharedState& s) { return TranslateNewVersion(s, table); }},
        {"clear predefined", [](SharedState& s) { return ClearRedundantItems(s, 0); }},
        {"clear empty lines", [](SharedState& s) { return ClearRedundantItems(s, 1); }},
        {"clear identical", [](SharedState& s) { return ClearRedundantItems(s, 2); }},
        {"clear align 4", [](SharedState& s) { return ClearRedundantItems(s, 3); }},
        {"convert to escaped", [](SharedState& s) { return ConvertFormat(s, 0); }},
        {"convert to plain", [](SharedState& s) { return ConvertFormat(s, 1); }},
        {"merge offsets", [](SharedState& s) { return MergeComparisonFile(s, 0); }},
        {"merge items", [](SharedState& s) { return MergeComparisonFile(s, 1); }},
        {"merge by position", [](SharedState& s) { return MergeComparisonFile(s, 2); }},
    };
    // Rewrite steps by the names the fault hook receives.
    const char* steps[] = {"write", "fsync", "remove-backup", "rename-to-backup", "rename-into-place"};
    const std::string before = Crlf({"", "1:OK", "OK", "", "2:a\\tb", "x"});

    Write("app.exe.a.txt", before);
    Write("app.exe.a.txt.bak", "earlier backup");
    state_.DictionaryFileName = Write("old.dic", Crlf({"OK", "Gut"}));
    state_.settings.PDef = Write("PreDefine.txt", Crlf({"OK"}));
    // With this on, translate also reaches the step that removes the backup after an upgrade.
    state_.settings.DelTxtBakAfterUpgrade = true;
    // Side files for all three merge methods exist, so every merge finds its inputs and reaches
    // the rewrite.
    for (const char* suffix : {".off", ".dic", ".1", ".2", ".ok", ".not"})
        Write(std::string("app.exe.a.txt") + suffix, Crlf({"", "1:OK", "OK"}));
    // Snapshot taken after every input exists; after each failure the directory must hold exactly
    // these names.
    const std::set<std::string> files = Listing();

    for (const auto& command : commands) {
        int failures = 0;
        for (const char* step : steps) {
            SCOPED_TRACE(std::string(command.name) + " failing at " + step);
            // The hook returns false only for the named step, which makes that step fail and lets
            // all others through.
            SetRewriteFaultHookForTesting([step](std::string_view s) { return s != step; });
            const CommandResult result = command.run(state_);
            // Cleared at once, so the restore writes and the checks below run without injected
            // faults.
            SetRewriteFaultHookForTesting(nullptr);
            if (result.ok) {
                // This path does not take that step; undo the command's work.
                Write("app.exe.a.txt", before);
                Write("app.exe.a.txt.bak", "earlier backup");
                continue;
            }
            ++failures;
            EXPECT_FALSE(result.message.Empty());
            EXPECT_EQ(Read(Comparison()), before);
            EXPECT_EQ(Read(Backup()), "earlier backup");
            EXPECT_EQ(Listing(), files);  // no temporary file left behind
            EXPECT_TRUE(table.关键字组().empty());
        }
        // Each command must fail for at least one step; otherwise it never went through the
        // rewrite protocol at all.
        EXPECT_GT(failures, 0) << command.name;
    }
}

}  // namespace
}  // namespace tralkin
