/*
 * Tests for splitting and joining text and for the list operations on Value, such as Flatten,
 * Push, Unshift, Pop and LengthOf. Results are compared as bracketed strings from Show, which
 * tells an empty Value apart from an empty text. Lists nest: Join, Flatten, PushList, Unshift and
 * Pop act on the leaves, depth-first.
 */
#include "text/strutil.h"

#include <gtest/gtest.h>

#include <optional>

namespace tralkin {
namespace {

// Renders fields as "[a][b][-]": [-] is the empty value, [] the empty text.
std::string Show(const Value& list) {
    std::string out;
    for (const Value& v : list.Items()) {
        if (v.IsEmpty()) {
            out += "[-]";
            continue;
        }
        out += "[";
        // Each UTF-16 unit is cut to a char, so Show is only meaningful for ASCII test text.
        for (char16_t c : v.Text()) out.push_back(static_cast<char>(c));
        out += "]";
    }
    return out;
}

std::string Show(const std::vector<std::u16string>& fields) {
    std::string out;
    for (const auto& f : fields) {
        out += "[";
        for (char16_t c : f) out.push_back(static_cast<char>(c));
        out += "]";
    }
    return out;
}

// Limit 0 drops trailing empty fields, -1 keeps all fields, and a positive limit n gives exactly n
// fields. With a positive limit, the last field takes the rest of the text, and missing fields are
// padded with empty values in SplitValues and empty texts in Split. An empty separator splits into
// characters.
TEST(Split, FieldCountsFollowTheLimit) {
    struct Case {
        std::u16string_view text;
        std::u16string_view separator;
        int limit;
        std::string values;  // SplitValues
        std::string texts;   // Split
    };
    const Case cases[] = {
        {u"a,b,,,", u",", 0, "[a][b]", "[a][b]"},
        {u"a,b,,,", u",", -1, "[a][b][][][]", "[a][b][][][]"},
        {u",a,,b", u",", 0, "[][a][][b]", "[][a][][b]"},
        {u"9:116", u":", 2, "[9][116]", "[9][116]"},
        {u"12", u":", 2, "[12][-]", "[12][]"},
        {u"1:2:3", u":", 2, "[1][2:3]", "[1][2:3]"},
        {u"", u",", 0, "", ""},
        {u"", u",", -1, "[]", "[]"},
        {u"abc", u"", 0, "[a][b][c]", "[a][b][c]"},
        {u"abc", u"", 2, "[a][bc]", "[a][bc]"},
        {u"a,b", u",", 4, "[a][b][-][-]", "[a][b][][]"},
        // Not from the table, but relied on: multi-character separators,
        // blanks kept, a limit of one keeps the whole text.
        {u"a::b:: c", u"::", 0, "[a][b][ c]", "[a][b][ c]"},
        {u"a,b,c", u",", 1, "[a,b,c]", "[a,b,c]"},
        {u",,,", u",", 0, "", ""},
        {u"Ab", u"a", 0, "[Ab]", "[Ab]"},  // case-sensitive
        {u"", u"", -1, "", ""},
        {u"", u",", 2, "[][-]", "[][]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(Show(SplitValues(c.separator, c.text, c.limit)), c.values);
        EXPECT_EQ(Show(Split(c.separator, c.text, c.limit)), c.texts);
    }
    // An empty text split with limit 0 gives a list with no items.
    EXPECT_FALSE(IsFilledList(SplitValues(u",", u"", 0)));
}

TEST(Join, PutsTheSeparatorBetweenLeaves) {
    // Nested lists are joined by their leaves. A non-list Value is its own text, and numbers
    // render as 1 and 2.5. An empty Value adds an empty text after the last separator.
    EXPECT_EQ(Join(u"-", Value::List({u"a", Value::List({u"b", u"c"})})), u"a-b-c");
    EXPECT_EQ(Join(u"-", Value(u"solo")), u"solo");
    EXPECT_EQ(Join(u"-", Value::List()), u"");
    EXPECT_EQ(Join(u", ", Value::List({1.0, 2.5, Value()})), u"1, 2.5, ");
    EXPECT_EQ(Join(u"-", std::vector<std::u16string>{u"a", u"", u"c"}), u"a--c");
    EXPECT_EQ(Join(u"-", std::vector<std::u16string>{}), u"");
}

TEST(Chomp, ComparesOnlyTheLastCharacter) {
    struct Case {
        std::u16string text;
        std::u16string suffix;
        std::u16string after;
        int removed;
    };
    // Only the last character of the text is checked, so the two-character suffix "bc" removes
    // nothing. The return value counts the removed characters.
    const Case cases[] = {
        {u"C:\\dir\\", u"\\", u"C:\\dir", 1},
        {u"C:\\dir", u"\\", u"C:\\dir", 0},
        {u"", u"\\", u"", 0},
        {u"abc", u"", u"abc", 0},
        {u"abc", u"bc", u"abc", 0},
        {u"\\\\", u"\\", u"\\", 1},  // only one is stripped
    };
    // c is taken by value because Chomp changes its text.
    for (Case c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(Chomp(c.text, c.suffix), c.removed);
        EXPECT_EQ(c.text, c.after);
    }
}

TEST(ValueList, FilledListsAndCounts) {
    EXPECT_FALSE(IsFilledList(Value()));
    EXPECT_FALSE(IsFilledList(Value(u"text")));
    EXPECT_FALSE(IsFilledList(Value::List()));
    EXPECT_FALSE(IsFilledList(Value::ListWithoutStorage()));
    // A list holding one empty Value counts as filled, unlike a list with no items or one without
    // storage.
    EXPECT_TRUE(IsFilledList(Value::List({Value()})));
    // ElementCount counts top-level items only: the nested list counts as one, giving 2.
    EXPECT_EQ(ElementCount(Value::List({u"a", Value::List({u"b", u"c"})})), 2);
    EXPECT_EQ(ElementCount(Value(u"abc")), 0);
}

TEST(ValueList, FlattenWalksDepthFirst) {
    const Value nested = Value::List({u"a", Value::List({u"b", Value::List({u"c"}), Value::List()}), u"d"});
    // Empty nested lists add no leaves, and a non-list input flattens to an empty Value.
    EXPECT_EQ(Show(Flatten(nested)), "[a][b][c][d]");
    EXPECT_TRUE(Flatten(Value(u"x")).IsEmpty());
    EXPECT_TRUE(Flatten(Value::List({Value::List(), Value::List()})).IsEmpty());
}

TEST(ValueList, PushPopUnshift) {
    Value list = Value::List();
    Push(list, u"a");
    EXPECT_EQ(Show(list), "[a]");
    Push(list, u"b");
    EXPECT_EQ(Show(list), "[a][b]");

    // PushList appends the leaves of its argument, so the nested "d" arrives flat.
    PushList(list, Value::List({u"c", Value::List({u"d"})}));
    EXPECT_EQ(Show(list), "[a][b][c][d]");

    Unshift(list, Value::List({u"y", u"z"}));
    EXPECT_EQ(Show(list), "[y][z][a][b][c][d]");
    Unshift(list, Value(u"x"));
    EXPECT_EQ(Show(list), "[x][y][z][a][b][c][d]");

    // Unshift and PushList on a non-list Value turn it into a list holding the leaves.
    Value empty;
    Unshift(empty, Value::List({u"p", Value::List({u"q"})}));
    EXPECT_EQ(Show(empty), "[p][q]");
    Value none;
    PushList(none, Value(u"only"));
    EXPECT_EQ(Show(none), "[only]");

    Value one = Value::List({u"last"});
    // Popping the last item leaves a list without storage. Popping again returns an empty Value,
    // and the list keeps no storage.
    EXPECT_EQ(Pop(one), Value(u"last"));
    EXPECT_TRUE(one.IsList());
    EXPECT_FALSE(one.HasStorage());
    EXPECT_TRUE(Pop(one).IsEmpty());
    EXPECT_FALSE(one.HasStorage());

    Value nested = Value::List({u"a", Value::List({u"b", u"c"})});
    // Pop takes the last leaf even when it sits inside a nested list.
    EXPECT_EQ(Pop(nested), Value(u"c"));
    EXPECT_EQ(Show(nested), "[a][b]");
}

TEST(ValueList, LengthOfLastArgument) {
    // A list gives its leaf count (a, b, c is 3). A scalar gives the length of its text form, so
    // 12.0 is "12" and -7 is "-7", both 2.
    EXPECT_EQ(LengthOf(Value::List({u"a", Value::List({u"b", u"c"})})), 3);
    EXPECT_EQ(LengthOf(Value(u"abcd")), 4);
    EXPECT_EQ(LengthOf(Value(12.0)), 2);
    EXPECT_EQ(LengthOf(Value(-7)), 2);
    EXPECT_EQ(LengthOf(Value()), 0);
    EXPECT_EQ(LengthOf(Value::List()), 0);
}

}  // namespace
}  // namespace tralkin
