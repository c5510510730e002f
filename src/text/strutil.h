// StrUtil: a small list-and-string toolkit in the manner of a scripting language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tralkin {

// Split `text` at the literal `separator`.
//  limit 0: unlimited, trailing empty fields dropped (all empty -> empty list);
//  limit < 0: unlimited, all fields kept;
//  limit n > 0: exactly n elements, missing ones empty.
// An empty separator splits between characters.
std::vector<std::u16string> Split(std::u16string_view separator, std::u16string_view text, int limit);

std::u16string Join(std::u16string_view separator, const std::vector<std::u16string>& values);

// Strips `suffix` when the last character of `text` equals it (only the last
// character is compared); returns the number of characters removed.
int Chomp(std::u16string& text, std::u16string_view suffix);

// A value of the scripting-language layer: the empty value ("nothing", which
// reads as "" and as 0), a text, a number or a list. Lists are 0-based; a list
// may be "without storage" (what a Pop of the last element leaves), which is
// not a filled list, like the empty list.
class Value {
public:
    enum class Kind { kEmpty, kText, kNumber, kList };

    Value() = default;  // the empty value
    Value(std::u16string text) : kind_(Kind::kText), text_(std::move(text)) {}
    Value(const char16_t* text) : kind_(Kind::kText), text_(text) {}
    Value(double number) : kind_(Kind::kNumber), number_(number) {}
    Value(int number) : Value(static_cast<double>(number)) {}  // keeps Value(0) unambiguous
    static Value List(std::vector<Value> items = {});
    static Value ListWithoutStorage();

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] bool IsEmpty() const { return kind_ == Kind::kEmpty; }
    [[nodiscard]] bool IsList() const { return kind_ == Kind::kList; }
    [[nodiscard]] bool HasStorage() const { return kind_ == Kind::kList && has_storage_; }
    // Text form: "" for nothing and for lists; numbers without a needless fraction.
    [[nodiscard]] std::u16string Text() const;
    [[nodiscard]] double Number() const;  // 0 for anything but a number
    // The elements of a list (empty for anything else).
    [[nodiscard]] const std::vector<Value>& Items() const { return items_; }
    std::vector<Value>& Items() { return items_; }

    friend bool operator==(const Value& a, const Value& b);

private:
    Kind kind_ = Kind::kEmpty;
    std::u16string text_;
    double number_ = 0;
    std::vector<Value> items_;
    bool has_storage_ = false;
};

[[nodiscard]] bool IsFilledList(const Value& value);
[[nodiscard]] int ElementCount(const Value& value);
// The non-list leaves, depth first; nothing when there are none.
[[nodiscard]] Value Flatten(const Value& value);
void Push(Value& list, Value value);
// `values` stands for the argument list: a list contributes its leaves, any
// other value itself.
void PushList(Value& list, const Value& values);
[[nodiscard]] Value Pop(Value& list);
void Unshift(Value& list, const Value& values);
[[nodiscard]] std::u16string Join(std::u16string_view separator, const Value& values);
// Leaf count when `last` is a filled list, else the character length of its text.
[[nodiscard]] int LengthOf(const Value& last);
// Split yielding values: with a positive limit the missing fields are the
// empty value rather than the empty text; limit 0 with nothing left yields
// the empty list.
[[nodiscard]] Value SplitValues(std::u16string_view separator, std::u16string_view text, int limit);

}  // namespace tralkin
