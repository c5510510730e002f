#include "memory/hash_table.h"

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

namespace {
constexpr std::int64_t kModulus = 32767;  // the classic table indexes 0..32766; slot 32767 stays empty
}

ListNode::~ListNode() {
    // Detach each follower before it dies, so no destructor recurses.
    std::unique_ptr<ListNode> next = std::move(Next);
    while (next) next = std::move(next->Next);
}

HashTable::HashTable() : buckets_(std::make_unique<std::unique_ptr<ListNode>[]>(kBucketCount)) {}

HashTable::~HashTable() = default;

std::size_t HashTable::Hash(std::u16string_view key) {
    // The classic sum is a signed 32-bit number, which overflows (undefined
    // behaviour here) for keys of more than about 4 million code units. The
    // sum is kept in 64 bits: identical buckets whenever the 32-bit sum fits.
    std::int64_t sum = 0;
    for (char16_t unit : key) sum += (unit & 0xFF) + (unit >> 8);
    if (sum < kModulus) sum *= sum;
    return static_cast<std::size_t>(sum % kModulus);
}

std::unique_ptr<ListNode> HashTable::NewNode(std::u16string key, std::u16string content) {
    return std::make_unique<ListNode>(std::move(key), std::move(content));
}

void HashTable::清除() {
    for (std::size_t i = 0; i < kBucketCount; ++i) buckets_[i].reset();
}

void HashTable::新增(std::u16string key, std::u16string content) {
    std::unique_ptr<ListNode>* link = &buckets_[Hash(key)];
    while (*link) {
        if ((*link)->Key == key) {
            (*link)->Content = std::move(content);
            return;
        }
        link = &(*link)->Next;
    }
    *link = NewNode(std::move(key), std::move(content));
}

std::u16string HashTable::内容(std::u16string_view key) {
    NotFound = false;
    for (const ListNode* node = buckets_[Hash(key)].get(); node; node = node->Next.get())
        if (node->Key == key) return node->Content;
    NotFound = true;
    return {};
}

void HashTable::删除(std::u16string_view key) {
    NotFound = false;
    std::unique_ptr<ListNode>* link = &buckets_[Hash(key)];
    while (*link) {
        if ((*link)->Key == key) {
            // Unlink first, then let the removed node die alone.
            std::unique_ptr<ListNode> removed = std::move(*link);
            *link = std::move(removed->Next);
            return;
        }
        link = &(*link)->Next;
    }
    NotFound = true;
}

std::vector<std::u16string> HashTable::关键字组() const {
    std::vector<std::u16string> keys;
    for (std::size_t i = 0; i < kBucketCount; ++i)
        for (const ListNode* node = buckets_[i].get(); node; node = node->Next.get())
            keys.push_back(node->Key);
    return keys;
}

std::vector<std::u16string> HashTable::内容组() const {
    std::vector<std::u16string> contents;
    for (std::size_t i = 0; i < kBucketCount; ++i)
        for (const ListNode* node = buckets_[i].get(); node; node = node->Next.get())
            contents.push_back(node->Content);
    return contents;
}

Message HashTable::导入(std::span<const ImportValue> values) {
    Message reports;
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; i += 2) {
        const bool has_content = i + 1 < n;
        const bool key_ok = values[i].has_value();
        const bool content_ok = !has_content || values[i + 1].has_value();
        if (!key_ok || !content_ok) {
            // The pair is left out rather than stored with a made-up text.
            if (!reports.Empty()) reports.AddText(u"\n");
            reports.Add(kMsgImportNotText, {Decimal(static_cast<std::int64_t>(key_ok ? i + 1 : i))});
            continue;
        }
        新增(*values[i], has_content ? *values[i + 1] : std::u16string());
    }
    return reports;
}

Message HashTable::导入(std::span<const std::u16string> values) {
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; i += 2) 新增(values[i], i + 1 < n ? values[i + 1] : std::u16string());
    return {};
}

}  // namespace tralkin
