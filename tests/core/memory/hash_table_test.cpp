/*
 * Checks HashTable through its bucket function and its operations. The bucket is the byte sum of
 * the key in UTF-16LE, squared when it is below 32767, taken modulo 32767. Keys with the same
 * bucket share one chain kept in insertion order, and 关键字组 and 内容组 walk the buckets in ascending
 * order and then each chain. The tests pin exact key comparison, replacement in place, the
 * NotFound flag after lookups and deletions, clearing, import of key and content pairs, and
 * release of a very long ListNode chain.
 */
#include "memory/hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/message_numbers.h"
#include "core/message_test_util.h"

namespace tralkin {

// Reaches the private hash for the worked bucket values.
class HashTableInspector {
public:
    static std::size_t Bucket(std::u16string_view key) { return HashTable::Hash(key); }
};

namespace {

using Texts = std::vector<std::u16string>;

// A key of ASCII letters whose UTF-16LE byte sum is exactly `sum`.
std::u16string KeyWithByteSum(int sum) {
    // For 32766 this gives 327 'd' (32700) plus the unit 66; a multiple of 100 adds no last unit.
    std::u16string key(static_cast<std::size_t>(sum / 100), u'd');  // 'd' = 100
    if (sum % 100) key.push_back(static_cast<char16_t>(sum % 100));
    return key;
}

TEST(HashTable, BucketsFollowTheByteSum) {
    struct Case {
        std::u16string key;
        std::size_t bucket;
    };
    // "A" is the bytes 41 00, sum 65, and 65² = 4225. "ab" and "ba" sum to 195, and 195² = 38025,
    // minus 32767 gives 5258. "OK" gives 154² = 23716. 300 'z' sum to 36600, minus 32767 gives
    // 3833.
    const Case cases[] = {
        {u"", 0},
        {u"A", 4225},
        {u"ab", 5258},
        {u"ba", 5258},
        {u"OK", 23716},
        {std::u16string(300, u'z'), 3833},   // sum 36600: not squared
        {KeyWithByteSum(32767), 0},          // not squared
        {KeyWithByteSum(32766), 1},          // squared: 32766^2 mod 32767
        {u"\u4E2D", (0x2D + 0x4E) * (0x2D + 0x4E) % 32767},  // both bytes of a code unit count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key length " << c.key.size());
        EXPECT_EQ(HashTableInspector::Bucket(c.key), c.bucket);
    }
}

// Lookups of "ABC" and "abc " find nothing, return empty text and set NotFound.
TEST(HashTable, KeysAreComparedExactly) {
    HashTable table;
    table.新增(u"Abc", u"1");
    table.新增(u"abc", u"2");
    EXPECT_EQ(table.内容(u"Abc"), u"1");
    EXPECT_FALSE(table.NotFound);
    EXPECT_EQ(table.内容(u"abc"), u"2");
    EXPECT_EQ(table.内容(u"ABC"), u"");
    EXPECT_TRUE(table.NotFound);
    EXPECT_EQ(table.内容(u"abc "), u"");
    EXPECT_TRUE(table.NotFound);
    EXPECT_EQ(table.关键字组().size(), 2u);
}

// 新增 on an existing key replaces the content and keeps the key at its first place.
TEST(HashTable, LaterAddWinsAndKeepsItsPlace) {
    HashTable table;
    table.新增(u"ab", u"x");
    table.新增(u"ba", u"other");
    table.新增(u"ab", u"y");
    EXPECT_EQ(table.关键字组(), (Texts{u"ab", u"ba"}));
    EXPECT_EQ(table.内容组(), (Texts{u"y", u"other"}));
}

// Finding empty content leaves NotFound false, and so does 删除 of a key that exists; only the
// lookup after it sets NotFound.
TEST(HashTable, PresentEmptyContentIsNotNotFound) {
    HashTable table;
    table.新增(u"", u"");
    EXPECT_EQ(table.内容(u""), u"");
    EXPECT_FALSE(table.NotFound);
    table.删除(u"");
    EXPECT_FALSE(table.NotFound);
    EXPECT_EQ(table.内容(u""), u"");
    EXPECT_TRUE(table.NotFound);
}

TEST(HashTable, IterationIsByBucketThenChainOrder) {
    HashTable table;
    table.新增(u"OK", u"4");                      // 23716
    table.新增(u"ba", u"3");                      // 5258, head of its chain
    table.新增(u"A", u"2");                       // 4225
    table.新增(u"ab", u"3b");                     // 5258, after ba
    table.新增(std::u16string(300, u'z'), u"1");  // 3833
    table.新增(u"", u"0");                        // 0
    // The ascending buckets 0, 3833, 4225, 5258 and 23716 give this order, with "ba" before "ab"
    // inside 5258.
    EXPECT_EQ(table.内容组(), (Texts{u"0", u"1", u"2", u"3", u"3b", u"4"}));
    EXPECT_EQ(table.关键字组().front(), u"");
}

TEST(HashTable, DeleteWithinAChain) {
    // abc, acb, bac share one byte sum, so one chain in insertion order.
    struct Case {
        std::u16string removed;
        Texts left;
    };
    // All three keys sum to 294, which lands in bucket 294² mod 32767 = 20902.
    const Case cases[] = {
        {u"abc", {u"acb", u"bac"}},
        {u"acb", {u"abc", u"bac"}},
        {u"bac", {u"abc", u"acb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.removed.begin(), c.removed.end()));
        HashTable table;
        for (const auto& k : {u"abc", u"acb", u"bac"}) table.新增(k, std::u16string(k) + u"!");
        table.删除(c.removed);
        EXPECT_FALSE(table.NotFound);
        EXPECT_EQ(table.关键字组(), c.left);
        for (const auto& k : c.left) EXPECT_EQ(table.内容(k), k + u"!");
        EXPECT_EQ(table.内容(c.removed), u"");
    }
}

TEST(HashTable, DeletingAnAbsentKeyChangesNothing) {
    HashTable table;
    table.删除(u"nothing");  // empty bucket
    EXPECT_TRUE(table.NotFound);
    table.新增(u"ab", u"1");
    table.删除(u"ba");  // same bucket, not in the chain
    EXPECT_TRUE(table.NotFound);
    EXPECT_EQ(table.关键字组(), (Texts{u"ab"}));
}

TEST(HashTable, ClearEmptiesEverything) {
    HashTable table;
    EXPECT_TRUE(table.关键字组().empty());
    for (int i = 0; i < 1000; ++i) table.新增(u"k" + std::u16string(static_cast<std::size_t>(i % 50), u'x') + char16_t(u'a' + i % 26), u"v");
    table.清除();
    EXPECT_TRUE(table.关键字组().empty());
    EXPECT_TRUE(table.内容组().empty());
    EXPECT_EQ(table.内容(u"kxa"), u"");
    EXPECT_TRUE(table.NotFound);
}

TEST(HashTable, ImportTakesPairs) {
    struct Case {
        const char* name;
        Texts list;
        Texts keys;
        Texts contents;
    };
    const Case cases[] = {
        {"empty list", {}, {}, {}},
        {"odd count", {u"A", u"1", u"OK"}, {u"A", u"OK"}, {u"1", u""}},
        {"repeated key", {u"ab", u"1", u"ab", u"2"}, {u"ab"}, {u"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HashTable table;
        // An empty message means nothing was reported.
        EXPECT_TRUE(table.导入(std::span<const std::u16string>(c.list)).Empty());
        EXPECT_EQ(table.关键字组(), c.keys);
        EXPECT_EQ(table.内容组(), c.contents);
    }
}

TEST(HashTable, ImportReportsAndSkipsUnreadablePairs) {
    HashTable table;
    // Elements are read as pairs: (A, none) is skipped for its content, (OK, fine) is kept, and
    // the fifth element is a key with no text.
    const std::vector<ImportValue> values{u"A", std::nullopt, u"OK", u"fine", std::nullopt};
    const Message report = table.导入(values);
    EXPECT_EQ(table.关键字组(), (Texts{u"OK"}));
    ASSERT_FALSE(report.Empty());
    // Elements 1 (a content) and 4 (a key) are not texts: one report line each.
    EXPECT_EQ(report.pieces, (Message::Number(kMsgImportNotText, {u"1"})
                                  .AddText(u"\n")
                                  .Add(kMsgImportNotText, {u"4"})
                                  .pieces));
    EXPECT_EQ(DeliveredMessages(u"ChineseSimplified").Render(report).substr(0, 5), u"非常错误：");
}

TEST(ListNode, LongChainIsReleasedWithoutRecursion) {
    // Dropping the head frees the whole chain; a recursive release of a million
    // nodes would overflow the stack.
    auto head = std::make_unique<ListNode>(u"0", u"");
    ListNode* tail = head.get();
    for (int i = 1; i < 1000000; ++i) {
        tail->Next = std::make_unique<ListNode>(u"k", u"");
        tail = tail->Next.get();
    }
    head.reset();
    SUCCEED();
}

TEST(HashTable, ManyKeysOfOneChainStayRetrievable) {
    // Every permutation of the same letters lands in one bucket.
    HashTable table;
    std::u16string key = u"abcdefg";
    std::vector<std::u16string> added;
    for (int i = 0; i < 2000; ++i) {
        // The first call already moves from abcdefg to abcdegf, and 2000 steps stay below the 5040
        // orderings, so every key added is new.
        std::next_permutation(key.begin(), key.end());
        table.新增(key, key + u"=");
        added.push_back(key);
    }
    // One chain keeps insertion order, so the keys come back exactly as they were added.
    EXPECT_EQ(table.关键字组(), added);
    for (const auto& k : added) ASSERT_EQ(table.内容(k), k + u"=");
}

}  // namespace
}  // namespace tralkin
