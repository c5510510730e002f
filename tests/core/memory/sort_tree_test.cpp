#include "memory/sort_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tralkin {
namespace {

TEST(SortTree, IntegerKeysListInOrderWithEqualKeysByInsertion) {
    SortTree root;
    root.NumberKey = 50;
    root.Data = u"M";
    root.插入新整形节点(30, u"A");
    root.插入新整形节点(70, u"Z");
    root.插入新整形节点(30, u"B");
    root.插入新整形节点(60, u"Q");
    root.插入新整形节点(-2147483647 - 1, u"min");
    EXPECT_EQ(root.转换成字符串(u","), u"min,A,B,M,Q,Z,");
    EXPECT_EQ(root.NumberKey, 50);  // inserts never change the root
    EXPECT_EQ(root.Data, u"M");
}

TEST(SortTree, TextKeysCompareByCodeUnits) {
    SortTree root;
    root.TextKey = u"m";
    root.Data = u"3";
    root.插入新字符串节点(u"a", u"1");
    root.插入新字符串节点(u"z", u"5");
    root.插入新字符串节点(u"B", u"0");
    root.插入新字符串节点(u"ab", u"2");   // a proper prefix sorts first
    root.插入新字符串节点(u"\u4E2D", u"6");  // above every ASCII unit
    EXPECT_EQ(root.转换成字符串(u","), u"0,1,2,3,5,6,");
}

TEST(SortTree, ConversionEdgeCases) {
    struct Case {
        const char* name;
        std::u16string root_data;
        bool with_children;
        bool delete_children;
        std::u16string separator;
        std::u16string expected;
    };
    const Case cases[] = {
        {"lone root with empty data", u"", false, false, u";", u";"},
        {"children deleted", u"R", true, true, u"|", u"R|"},
        {"empty data still adds the separator", u"", true, false, u"-", u"--x-"},
        {"empty separator", u"R", true, false, u"", u"Rx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SortTree root;
        root.NumberKey = 5;
        root.Data = c.root_data;
        if (c.with_children) {
            root.插入新整形节点(1, u"");
            root.插入新整形节点(9, u"x");
        }
        if (c.delete_children) root.删除本节点的子节点();
        EXPECT_EQ(root.转换成字符串(c.separator), c.expected);
        if (c.delete_children) {
            EXPECT_EQ(root.Left, nullptr);
            EXPECT_EQ(root.Right, nullptr);
            EXPECT_EQ(root.Data, c.root_data);
        }
    }
}

TEST(SortTree, ConvertingTwiceStartsAfresh) {
    SortTree root;
    root.Data = u"r";
    root.插入新整形节点(1, u"a");
    EXPECT_EQ(root.转换成字符串(u","), u"r,a,");
    EXPECT_EQ(root.转换成字符串(u";"), u"r;a;");
}

TEST(SortTree, DeepChainIsConvertedAndReleasedWithoutStackOverflow) {
    // Keys inserted in sorted order give a single right-leaning chain; it is
    // linked here directly, which is what 50,000 sorted inserts would build
    // (without their quadratic walks).
    constexpr int kKeys = 50000;
    auto root = std::make_unique<SortTree>();
    root->Data = u"0";
    SortTree* tail = root.get();
    std::u16string expected = u"0,";
    for (int i = 1; i < kKeys; ++i) {
        tail->Right = std::make_unique<SortTree>();
        tail = tail->Right.get();
        tail->NumberKey = i;
        tail->Data = i % 2 ? u"o" : u"e";
        expected += tail->Data + u",";
    }
    // A sorted insert still walks the whole chain and lands at its end.
    root->插入新整形节点(kKeys, u"last");
    expected += u"last,";
    EXPECT_EQ(root->转换成字符串(u","), expected);

    // The same chain, leaning left, released through the root.
    auto left_root = std::make_unique<SortTree>();
    SortTree* left_tail = left_root.get();
    for (int i = 0; i < kKeys; ++i) {
        left_tail->Left = std::make_unique<SortTree>();
        left_tail = left_tail->Left.get();
    }
    left_root.reset();
    root->删除本节点的子节点();
    EXPECT_EQ(root->转换成字符串(u","), u"0,");
}

}  // namespace
}  // namespace tralkin
