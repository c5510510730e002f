/*
 * Splits and joins text, removes a one-character suffix, and defines Value, which holds nothing, a
 * text, a number or a list, along with list operations that work on its leaves. SplitFields does
 * the cutting for both Split and SplitValues; the two differ only in the padding they add for a
 * positive limit. Push, PushList, Pop and Unshift treat a list as filled only when it has storage
 * and elements, and Pop leaves a list without storage once it takes the last element.
 */
#include "text/strutil.h"

#include <cmath>
#include <cstdio>

namespace tralkin {
namespace {

// The fields proper, before the limit's padding; limit 0 already trimmed.
std::vector<std::u16string> SplitFields(std::u16string_view separator, std::u16string_view text,
                                        int limit) {
    std::vector<std::u16string> fields;
    // Remaining fields allowed; only a positive limit restricts.
    long allowed = limit > 0 ? limit : -1;
    // Each character becomes a field, so "abc" with limit 2 gives "a" and "bc". Empty text gives
    // no fields here, while a non-empty separator always gives at least one.
    if (separator.empty()) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (allowed == 1) {
                fields.emplace_back(text.substr(pos));
                break;
            }
            fields.emplace_back(text.substr(pos, 1));
            ++pos;
            if (allowed > 0) --allowed;
        }
    } else {
        std::size_t start = 0;
        // Adjacent separators give empty fields: "a,,b" gives "a", "", "b". A trailing separator
        // adds a final empty field.
        for (;;) {
            std::size_t hit = allowed == 1 ? std::u16string_view::npos : text.find(separator, start);
            if (hit == std::u16string_view::npos) {
                fields.emplace_back(text.substr(start));
                break;
            }
            fields.emplace_back(text.substr(start, hit - start));
            start = hit + separator.size();
            if (allowed > 0) --allowed;
        }
    }
    // For example, "a,b,," becomes "a", "b". An empty text becomes an empty vector.
    if (limit == 0) {
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
    }
    return fields;
}

void AppendLeaves(const Value& value, std::vector<Value>& out) {
    if (!value.IsList()) {
        out.push_back(value);
        return;
    }
    for (const Value& item : value.Items()) AppendLeaves(item, out);
}

// The leaves of an argument list: a list gives its leaves, a single value itself.
std::vector<Value> LeavesOfArguments(const Value& values) {
    std::vector<Value> leaves;
    AppendLeaves(values, leaves);
    return leaves;
}

}  // namespace

std::vector<std::u16string> Split(std::u16string_view separator, std::u16string_view text, int limit) {
    std::vector<std::u16string> fields = SplitFields(separator, text, limit);
    // SplitFields never returns more than limit fields, so this only pads. For example, "a" with
    // limit 3 gives "a", "", "".
    if (limit > 0) fields.resize(static_cast<std::size_t>(limit));
    return fields;
}

std::u16string Join(std::u16string_view separator, const std::vector<std::u16string>& values) {
    std::u16string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += separator;
        out += values[i];
    }
    return out;
}

int Chomp(std::u16string& text, std::u16string_view suffix) {
    // The classic test is Right(text, 1) = suffix: only a one-character suffix can match.
    if (text.empty() || suffix.size() != 1 || text.back() != suffix.front()) return 0;
    text.pop_back();
    return 1;
}

Value Value::List(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::kList;
    v.items_ = std::move(items);
    // Storage is set even for no items, but an empty List() is still not a filled list.
    v.has_storage_ = true;
    return v;
}

Value Value::ListWithoutStorage() {
    Value v;
    v.kind_ = Kind::kList;
    // This differs from an empty List() only in has_storage_, and operator== tells the two apart.
    v.has_storage_ = false;
    return v;
}

std::u16string Value::Text() const {
    switch (kind_) {
        case Kind::kText:
            return text_;
        case Kind::kNumber: {
            char buf[64];
            // Whole numbers below 1e15 print without a fraction, so 3.0 gives "3". Others use 15
            // significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
            if (std::isfinite(number_) && number_ == std::trunc(number_) && std::fabs(number_) < 1e15) {
                std::snprintf(buf, sizeof buf, "%.0f", number_);
            } else {
                std::snprintf(buf, sizeof buf, "%.15g", number_);
            }
            std::u16string out;
            for (const char* p = buf; *p; ++p) out.push_back(static_cast<char16_t>(*p));
            return out;
        }
        default:
            return {};
    }
}

double Value::Number() const { return kind_ == Kind::kNumber ? number_ : 0.0; }

bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case Value::Kind::kEmpty:
            return true;
        case Value::Kind::kText:
            return a.text_ == b.text_;
        case Value::Kind::kNumber:
            return a.number_ == b.number_;
        case Value::Kind::kList:
            // Items are compared element by element, recursing through nested lists.
            return a.has_storage_ == b.has_storage_ && a.items_ == b.items_;
    }
    return false;
}

bool IsFilledList(const Value& value) { return value.HasStorage() && !value.Items().empty(); }

int ElementCount(const Value& value) {
    return IsFilledList(value) ? static_cast<int>(value.Items().size()) : 0;
}

Value Flatten(const Value& value) {
    // A list whose only contents are empty lists has no leaves, so it also gives nothing rather
    // than an empty list.
    if (!value.IsList()) return {};
    std::vector<Value> leaves;
    AppendLeaves(value, leaves);
    if (leaves.empty()) return {};
    return Value::List(std::move(leaves));
}

void Push(Value& list, Value value) {
    // A value that is not a filled list, such as a text, is replaced: pushing 1 onto "x" gives
    // [1].
    if (IsFilledList(list)) {
        list.Items().push_back(std::move(value));
    } else {
        list = Value::List({std::move(value)});
    }
}

void PushList(Value& list, const Value& values) {
    // Nested lists are flattened first: [[1,2],3] with 4 pushed gives [1,2,3,4].
    list = Flatten(list);
    std::vector<Value> leaves = LeavesOfArguments(values);
    if (!IsFilledList(list)) {
        list = Value::List(std::move(leaves));
        return;
    }
    for (Value& leaf : leaves) Push(list, std::move(leaf));
}

Value Pop(Value& list) {
    // The last leaf is taken from the flattened list: [[1,2]] gives 2 and leaves [1]. A value that
    // is not a filled list is left unchanged.
    Value flat = Flatten(list);
    if (!IsFilledList(flat)) return {};
    list = std::move(flat);
    Value last = std::move(list.Items().back());
    list.Items().pop_back();
    if (list.Items().empty()) list = Value::ListWithoutStorage();
    return last;
}

void Unshift(Value& list, const Value& values) {
    list = Flatten(list);
    std::vector<Value> leaves = LeavesOfArguments(values);
    if (!IsFilledList(list)) {
        // No leaves at all gives nothing here, whereas PushList in the same case leaves an empty
        // list with storage.
        list = Flatten(Value::List(std::move(leaves)));
        return;
    }
    // The leaves keep their order: [3] with [1,2] unshifted gives [1,2,3].
    list.Items().insert(list.Items().begin(), leaves.begin(), leaves.end());
}

std::u16string Join(std::u16string_view separator, const Value& values) {
    std::u16string out;
    bool first = true;
    for (const Value& leaf : LeavesOfArguments(values)) {
        if (!first) out += separator;
        out += leaf.Text();
        first = false;
    }
    return out;
}

int LengthOf(const Value& last) {
    // [[1,2],3] gives 3 leaves. A number counts the characters of its text, so 123 gives 3, and a
    // list that is not filled gives 0.
    if (IsFilledList(last)) return ElementCount(Flatten(last));
    return static_cast<int>(last.Text().size());
}

Value SplitValues(std::u16string_view separator, std::u16string_view text, int limit) {
    std::vector<Value> items;
    for (std::u16string& field : SplitFields(separator, text, limit)) items.emplace_back(std::move(field));
    if (limit > 0) items.resize(static_cast<std::size_t>(limit));  // padding is the empty value
    return Value::List(std::move(items));
}

}  // namespace tralkin
