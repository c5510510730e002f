/*
 * Checks ConvertFormat, which escapes a comparison file for format 0 and unescapes it for any
 * other index. It keeps the old content as a backup and writes CR LF line ends. Escaping is
 * applied again to text that is already escaped, and the round trips show that the two directions
 * undo each other.
 */
#include "memory/format_conversion.h"

#include "memory_test_util.h"

namespace tralkin {
namespace {

using namespace testing_memory;

class FormatConversionTest : public MemoryFilesTest {};

TEST_F(FormatConversionTest, Directions) {
    struct Case {
        const char* name;
        std::int32_t format;
        std::string before;
        std::string after;
        int message;
    };
    // Escaping doubles each backslash and writes a tab as a backslash and t, so an already escaped
    // tab gains one more backslash; unescaping turns an escaped line feed into a real one.
    const Case cases[] = {
        {"tab and backslash are escaped", 0, Crlf({"", "1:a\tb", "c\\d"}), Crlf({"", "1:a\\tb", "c\\\\d"}),
         kMsgConvertedToEscaped},
        {"an escaped file is escaped a second time", 0, Crlf({"1:a\\tb"}), Crlf({"1:a\\\\tb"}), kMsgConvertedToEscaped},
        {"empty lines stay, plain", 1, Crlf({"", "", "1:x\\ty", ""}), Crlf({"", "", "1:x\ty", ""}),
         kMsgConvertedToPlain},
        // The line feed is written as it is; every reader takes it as a line end.
        {"an escaped line feed becomes two lines", 1, Crlf({"", "1:a\\nb", "c"}), Crlf({"", "1:a\nb", "c"}),
         kMsgConvertedToPlain},
        {"any index but 0 converts to plain", -1, Crlf({"c\\\\d"}), Crlf({"c\\d"}), kMsgConvertedToPlain},
        {"LF line ends come back as CR LF", 0, "a\nb\n", Crlf({"a", "b"}), kMsgConvertedToEscaped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("app.exe.a.txt", c.before);
        const CommandResult result = ConvertFormat(state_, c.format);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Numbers(result.message), std::vector<int>{c.message});
        EXPECT_EQ(Read(Comparison()), c.after);
        EXPECT_EQ(Read(Backup()), c.before);
    }
}

TEST_F(FormatConversionTest, RoundTripsWhenTheMapEscapesTheBackslash) {
    struct Case {
        const char* name;
        bool plain_first;
        std::string file;
    };
    const Case cases[] = {
        {"092 to 093 and back", true, Crlf({"", "1:a\tb\\c", "x\\ty", "", "2:Öffnen & %s", "\\\\"})},
        {"093 to 092 and back", false, Crlf({"", "1:a\\tb\\\\c", "x\\\\ty", "", "2:\\\\n %s", "z"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("app.exe.a.txt", c.file);
        // Converting one way and then back must restore the file byte for byte.
        ASSERT_TRUE(ConvertFormat(state_, c.plain_first ? 0 : 1).ok);
        ASSERT_TRUE(ConvertFormat(state_, c.plain_first ? 1 : 0).ok);
        EXPECT_EQ(Read(Comparison()), c.file);
    }
}

}  // namespace
}  // namespace tralkin
