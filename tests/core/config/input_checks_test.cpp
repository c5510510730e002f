/*
 * Exercises the checks of the names in the file boxes, FileExists, Unquote, and the mapping from
 * page to comparison-file suffix and from comparison name to string kind. A check's result is a
 * Message made of pieces. Numbers keeps only the numbered pieces, so cases compare message-number
 * sequences. The fixture supplies one file that exists and one that does not.
 */
#include "core/input_checks.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "config/pages.h"
#include "extract/string_kinds.h"
#include "config_test_util.h"
#include "core/message_args.h"
#include "core/message_numbers.h"
#include "core/message_test_util.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Pieces numbered 0 are plain text, such as the line breaks between problems, and are left out.
std::vector<int> Numbers(const Message& message) {
    std::vector<int> numbers;
    for (const MessagePiece& piece : message.pieces) {
        if (piece.number != 0) numbers.push_back(piece.number);
    }
    return numbers;
}

class InputChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // Two bytes are enough to make a non-empty file that exists.
        present_ = dir_.Write("present.exe", "MZ");
        missing_ = dir_.Path() / "missing.exe";
    }
    test::TempDir dir_;
    std::filesystem::path present_;
    std::filesystem::path missing_;
};

// An empty name gives its "empty" message instead of an existence test for that name, and a
// missing file gives its "missing" message. Any problem also adds 80053 last, and with
// check_comparison false the comparison name is never looked at.
TEST_F(InputChecks, ProgramInputs) {
    const std::filesystem::path none;
    struct Case {
        const char* name;
        std::filesystem::path program;
        std::filesystem::path comparison;
        bool check_comparison;
        std::vector<int> expected;
    } const cases[] = {
        {"all well, comparison not checked", present_, missing_, false, {}},
        {"all well", present_, present_, true, {}},
        {"both names empty: no existence test", none, none, true, {80049, 80050, 80053}},
        {"program name empty", none, missing_, true, {80049, 80053}},
        {"comparison name empty", missing_, none, true, {80050, 80053}},
        {"program missing", missing_, present_, true, {80051, 80053}},
        {"both missing", missing_, missing_, true, {80051, 80052, 80053}},
        {"comparison missing", present_, missing_, true, {80052, 80053}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Message message = CheckProgramInputs(c.program, c.comparison, c.check_comparison);
        EXPECT_EQ(Numbers(message), c.expected);
        if (!c.expected.empty()) {
            // Every problem on a line of its own, the closing message last.
            ASSERT_EQ(message.pieces.size(), c.expected.size() * 2 - 1);
            for (std::size_t i = 1; i + 1 < message.pieces.size(); i += 2) EXPECT_EQ(message.pieces[i].text, u"\n");
        }
    }
}

// The dictionary name is checked only when with_dictionary is true. In the results, 80055 and
// 80057 concern the dictionary and 80056 and 80058 the comparison; the dictionary message comes
// first, and 80059 closes.
TEST_F(InputChecks, ComparisonInputs) {
    const std::filesystem::path none;
    struct Case {
        const char* name;
        std::filesystem::path comparison;
        std::filesystem::path dictionary;
        bool with_dictionary;
        std::vector<int> expected;
    } const cases[] = {
        {"all well", present_, none, false, {}},
        {"all well with dictionary", present_, present_, true, {}},
        {"both names empty", none, none, true, {80055, 80056, 80059}},
        {"dictionary name empty: no existence test", missing_, none, true, {80055, 80059}},
        {"comparison name empty", none, present_, false, {80056, 80059}},
        {"both missing", missing_, missing_, true, {80057, 80058, 80059}},
        {"dictionary missing", present_, missing_, true, {80057, 80059}},
        {"dictionary ignored", missing_, missing_, false, {80058, 80059}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Numbers(CheckComparisonInputs(c.comparison, c.dictionary, c.with_dictionary)), c.expected);
    }
}

TEST_F(InputChecks, ProbeErrorCountsAsPresentAndIsReported) {
    // A link to itself gives ELOOP: neither "found" nor "not found", even for root.
    const std::filesystem::path loop = dir_.Path() / "loop.exe";
    std::filesystem::create_symlink(loop, loop);
    std::vector<Message> errors;
    // A probe error counts the file as present and adds one message, kMsgErrorNumber, whose single
    // argument is the errno value in decimal.
    EXPECT_TRUE(FileExists(loop, &errors));
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_FALSE(errors[0].pieces.empty());
    EXPECT_EQ(errors[0].pieces[0].number, kMsgErrorNumber);
    EXPECT_EQ(errors[0].pieces[0].args, std::vector<std::u16string>{Decimal(ELOOP)});
    // The box reads "错误号: " (error number), the number, a line break, a blank and the reason.
    const std::u16string shown = DeliveredMessages(u"ChineseSimplified").Render(errors[0]);
    // rfind with position 0 is a starts-with test. The rendered box must begin with the error
    // number line followed by a line break and a blank.
    EXPECT_EQ(shown.rfind(u"错误号: " + Decimal(ELOOP) + u"\n ", 0), 0u) << ToUtf8(shown);
    // Something must follow that prefix, namely the reason text.
    EXPECT_GT(shown.size(), (u"错误号: " + Decimal(ELOOP) + u"\n ").size());

    errors.clear();
    // With both names counted as present, no input message is produced, yet each probe adds its
    // own error.
    EXPECT_TRUE(CheckProgramInputs(loop, loop, true, &errors).Empty());
    EXPECT_EQ(errors.size(), 2u);  // both names probed, both reported
    errors.clear();
    // A plain "not found" is an answer, not a probe error, so nothing is added to errors.
    EXPECT_FALSE(FileExists(missing_, &errors));
    EXPECT_TRUE(errors.empty());
}

TEST_F(InputChecks, FileExistsUnquotes) {
    EXPECT_TRUE(FileExists(present_));
    // A name in double quotes is unquoted before the probe.
    EXPECT_TRUE(FileExists("\"" + present_.native() + "\""));
    EXPECT_FALSE(FileExists(missing_));
    EXPECT_FALSE(FileExists(present_ / "below-a-file"));  // path not found
    EXPECT_FALSE(FileExists(""));
    // After unquoting, this is an empty name, so the answer is false just as for "".
    EXPECT_FALSE(FileExists("\"\""));
}

TEST(Unquote, Cases) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } const cases[] = {
        {u"\"a b\"", u"a b"}, {u"a b", u"a b"},   {u"\"a", u"\"a"}, {u"\"", u"\""},
        {u"\"\"", u""},       {u"\"a\"b\"", u""}, {u"", u""},       {u"a\"", u"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        EXPECT_EQ(Unquote(std::u16string_view(c.text)), c.expected);
    }
}

TEST(Pages, SuffixesAndReplaceKinds) {
    EXPECT_EQ(PageComparisonSuffix(kPageSearchStr), u".txt");
    EXPECT_EQ(PageComparisonSuffix(kPageSearchAsc), u".a.txt");
    EXPECT_EQ(PageComparisonSuffix(kPageSearchUni), u".u.txt");
    EXPECT_EQ(PageComparisonSuffix(kPageSearchDelphiAscII), u".d.txt");
    EXPECT_EQ(PageComparisonSuffix(kPageSearchText), u".dic");
    EXPECT_EQ(PageComparisonSuffix(kPageRepText), u".dic");
    // The replace page and an unknown page number have no suffix.
    EXPECT_EQ(PageComparisonSuffix(kPageReplaceStr), u"");
    EXPECT_EQ(PageComparisonSuffix(20), u"");

    struct Case {
        const char16_t* name;
        StringKind expected;
    } const cases[] = {
        {u"C:\\app.exe.a.txt", StringKind::kASCII}, {u"app.exe.U.TXT", StringKind::kUnicode},
        {u"x.d.txt", StringKind::kDelphi},          {u"app.exe.txt", StringKind::kVB},
        {u".a.txt", StringKind::kASCII},            {u"a.txt", StringKind::kVB},
        {u"", StringKind::kVB},                     {u"x.a.txt ", StringKind::kVB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(KindForComparisonName(c.name), c.expected);
    }
    EXPECT_EQ(KindForComparisonFile("/tmp/app.exe.u.txt"), StringKind::kUnicode);
}

}  // namespace
}  // namespace tralkin
