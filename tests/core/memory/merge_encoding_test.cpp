// The file a merge writes keeps every text of its side files.
#include "memory/split_merge.h"

#include "memory_test_util.h"

namespace tralkin {
namespace {

using testing_memory::Crlf;
using testing_memory::MemoryFilesTest;

class MergeEncodingTest : public MemoryFilesTest {};

struct SideFiles {
    const char* first_suffix;
    std::string first;
    const char* second_suffix;
    std::string second;
};

TEST_F(MergeEncodingTest, AUtf8SideFileMakesTheMergedFileUtf8) {
    // Texts outside the code page survive only when the merged file is UTF-8,
    // whichever of the two side files carried the byte-order mark.
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::int32_t method;
        SideFiles sides;
        std::string expected;
    };
    const Case cases[] = {
        {"plain digits in name.off, UTF-8 name.dic", 0, {".off", Crlf({"1"}), ".dic", bom + Crlf({"Open", "打开"})},
         bom + Crlf({"", "1:Open", "打开"})},
        {"plain name.1, UTF-8 name.2", 1, {".1", Crlf({"1:Open"}), ".2", bom + Crlf({"打开"})},
         bom + Crlf({"", "1:Open", "打开"})},
        {"empty name.ok, UTF-8 name.not", 2, {".ok", "", ".not", bom + Crlf({"", "1:Open", "打开"})},
         bom + Crlf({"", "1:Open", "打开"})},
        {"neither side file in UTF-8", 1, {".1", Crlf({"1:Open"}), ".2", Crlf({"Auf"})}, Crlf({"", "1:Open", "Auf"})},
    };
    state_.code_page = *CodePage::Open("1252");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("app.exe.a.txt", "as it was");
        Write(std::string("app.exe.a.txt") + c.sides.first_suffix, c.sides.first);
        Write(std::string("app.exe.a.txt") + c.sides.second_suffix, c.sides.second);
        ASSERT_TRUE(MergeComparisonFile(state_, c.method).ok);
        EXPECT_EQ(Read(Comparison()), c.expected);
    }
}

}  // namespace
}  // namespace tralkin
