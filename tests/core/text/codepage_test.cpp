/*
 * Checks how CodePage opens pages by Windows number or by name, and how it encodes and decodes
 * text, putting one question mark wherever there is no mapping. It also checks the lead-byte tests
 * for double-byte pages, the mapping from POSIX locale names to page numbers, and round trips run
 * from several threads. The local Open helper prints the error text when an open fails and falls
 * back to the 1252 page, so the remaining checks still run.
 */
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/message_numbers.h"
#include "core/message_test_util.h"

namespace tralkin {
namespace {

CodePage Open(std::string_view name) {
    Status error;
    std::optional<CodePage> cp = CodePage::Open(name, &error);
    EXPECT_TRUE(cp.has_value()) << EnglishText(error);
    return cp ? *cp : CodePage::Default1252();
}

TEST(CodePage, WindowsNumbersOpenWindowsTables) {
    const char* numbers[] = {"874", "932", "936", "949", "950", "1250", "1251", "1252",
                             "1253", "1254", "1255", "1256", "1257", "1258", "65001"};
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        Status error;
        EXPECT_TRUE(CodePage::Open(number, &error).has_value()) << EnglishText(error);
    }
    // Opening 936 reports the converter's own name, not the number it was opened by.
    EXPECT_EQ(Open("936").Name(), "windows-936-2000");
    // UTF-8 also opens by name, and only that page reports IsUtf8.
    EXPECT_TRUE(Open("UTF-8").IsUtf8());
    EXPECT_FALSE(Open("936").IsUtf8());
}

TEST(CodePage, UnknownNameFailsWithReason) {
    Status error;
    EXPECT_FALSE(CodePage::Open("no-such-code-page", &error).has_value());
    EXPECT_EQ(error.message.FirstNumber(), kMsgUnknownCodePage);
    EXPECT_NE(EnglishText(error).find("no-such-code-page"), std::string::npos);
    // A number that is not a known page fails as well.
    EXPECT_FALSE(CodePage::Open("99999").has_value());
}

TEST(CodePage, EncodeAndDecodeKnownTexts) {
    struct Case {
        const char* code_page;
        std::u16string text;
        std::string bytes;
    };
    // Each pair must hold both ways: the text encodes to the bytes, and the bytes decode back to
    // the text. An empty text stays empty.
    const Case cases[] = {
        {"936", u"中文abc", "\xD6\xD0\xCE\xC4" "abc"},
        {"950", u"中文", "\xA4\xA4\xA4\xE5"},
        {"932", u"日本", "\x93\xFA\x96\x7B"},
        {"949", u"한국", "\xC7\xD1\xB1\xB9"},
        {"1251", u"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"1252", u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
        {"65001", u"\u00E9", "\xC3\xA9"},
        {"1252", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_page);
        const CodePage cp = Open(c.code_page);
        EXPECT_EQ(cp.Encode(c.text), c.bytes);
        EXPECT_EQ(cp.Decode(c.bytes), c.text);
    }
}

TEST(CodePage, UnmappableCharacterBecomesOneQuestionMark) {
    struct Case {
        const char* code_page;
        std::u16string text;
        std::string bytes;
    };
    // Each character the page cannot hold becomes one question mark. This holds whether the
    // character is one code unit or a surrogate pair, and a surrogate without its partner also
    // counts as one character.
    const Case cases[] = {
        {"936", u"a\u0E01b", "a?b"},               // Thai letter in GBK
        {"936", u"\u4E2D\u0E01", "\xD6\xD0?"},
        {"1252", u"\u4E2D", "?"},
        {"1252", u"x\xD83D\xDE00y", "x?y"},         // one character, one mark
        {"1252", std::u16string(u"\xD800z"), "?z"},  // a lone surrogate
        {"932", u"\u0E01", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_page);
        EXPECT_EQ(Open(c.code_page).Encode(c.text), c.bytes);
    }
}

TEST(CodePage, UndecodableBytesBecomeQuestionMarks) {
    struct Case {
        const char* code_page;
        std::string bytes;
        std::u16string text;
    };
    // A lead byte with nothing after it, or a byte that is no valid UTF-8, decodes to one question
    // mark.
    const Case cases[] = {
        {"936", "ab\xD6", u"ab?"},        // lone lead byte at the end
        {"950", "\xA4", u"?"},
        {"65001", "a\xFF" "b", u"a?b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_page);
        const CodePage cp = Open(c.code_page);
        const std::u16string text = cp.Decode(c.bytes);
        EXPECT_EQ(text, c.text);
        // What was read encodes back to the same length, so it fits where it came from.
        EXPECT_EQ(cp.Encode(text).size(), c.bytes.size());
    }
}

TEST(CodePage, LeadBytes) {
    const CodePage gbk = Open("936");
    EXPECT_TRUE(gbk.IsLeadByte(0xD6));
    EXPECT_TRUE(gbk.IsLeadByte(0x81));
    EXPECT_FALSE(gbk.IsLeadByte('A'));
    // 0x80 lies below GBK's lead range, which starts at 0x81.
    EXPECT_FALSE(gbk.IsLeadByte(0x80));
    const CodePage sjis = Open("932");
    EXPECT_TRUE(sjis.IsLeadByte(0x93));
    EXPECT_FALSE(sjis.IsLeadByte(0xB1));  // half-width katakana is one byte
    const CodePage latin = Open("1252");
    // A single-byte page reports no lead bytes at all, checked over all 256 values.
    for (int b = 0; b < 256; ++b) EXPECT_FALSE(latin.IsLeadByte(static_cast<std::uint8_t>(b)));
}

TEST(CodePage, LocaleNames) {
    struct Case {
        const char* locale;
        const char* number;
    };
    // Language and territory choose the number, and an encoding suffix after the dot does not, so
    // zh_CN.UTF-8 gives 936. The @latin modifier moves Serbian from 1251 to 1250, a hyphen works
    // like an underscore, and C, POSIX, the empty name and languages not listed give 1252.
    const Case cases[] = {
        {"zh_CN.UTF-8", "936"}, {"zh_SG", "936"},      {"zh_TW.Big5", "950"}, {"zh_HK", "950"},
        {"zh_MO", "950"},       {"ja_JP.UTF-8", "932"}, {"ko_KR", "949"},      {"th_TH", "874"},
        {"ru_RU.UTF-8", "1251"}, {"uk_UA", "1251"},     {"sr_RS", "1251"},     {"sr_RS@latin", "1250"},
        {"pl_PL", "1250"},      {"cs_CZ", "1250"},      {"el_GR", "1253"},     {"tr_TR", "1254"},
        {"he_IL", "1255"},      {"ar_EG", "1256"},      {"fa_IR", "1256"},     {"lt_LT", "1257"},
        {"vi_VN", "1258"},      {"en_US.UTF-8", "1252"}, {"de_DE@euro", "1252"}, {"C", "1252"},
        {"POSIX", "1252"},      {"", "1252"},           {"zh-TW", "950"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(CodePage::NameForLocale(c.locale), c.number);
    }
}

TEST(CodePage, CopiesShareAConverterSafelyAcrossThreads) {
    const CodePage gbk = Open("936");
    const std::u16string text = u"中文字符串 with ASCII";
    const std::string bytes = gbk.Encode(text);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        // Each thread captures its own copy of the page by value, so four copies of one page run
        // at the same time. Any wrong round trip among the 2000 per thread is counted in the
        // atomic.
        threads.emplace_back([copy = gbk, &text, &bytes, &mismatches] {
            for (int i = 0; i < 2000; ++i) {
                if (copy.Encode(text) != bytes || copy.Decode(bytes) != text) ++mismatches;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace tralkin
