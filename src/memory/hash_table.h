// The translation memory's associative container: a chained hash table of a
// fixed 32768 slots keyed by UTF-16 text, compared exactly (case-sensitive,
// no trimming). It never grows or rehashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"

namespace tralkin {

// 链表节点 (list node): one key/content pair and the link to the next pair of
// the same chain.
class ListNode {
public:
    ListNode() = default;
    ListNode(std::u16string key, std::u16string content)
        : Key(std::move(key)), Content(std::move(content)) {}
    // Releases the whole chain behind this node; iteratively, since a chain
    // of keys with equal byte sums may be very long.
    ~ListNode();
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    std::u16string Key;
    std::u16string Content;
    std::unique_ptr<ListNode> Next;  // none at the chain's tail
};

// A value handed to 导入 (import). The classic interface takes untyped list
// elements; here an element that cannot be read as text is an empty optional.
using ImportValue = std::optional<std::u16string>;

// 散列 (hash).
class HashTable {
public:
    static constexpr std::size_t kBucketCount = 32768;

    HashTable();
    ~HashTable();
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // Set by 内容 and 删除 when the key is absent, cleared at the start of
    // each of those two calls; nothing else touches it.
    bool NotFound = false;

    // 清除 (clear): empties all 32768 buckets.
    void 清除();
    // 新增 (add): inserts the pair, or replaces the content of an equal key
    // (the node keeps its place in its chain).
    void 新增(std::u16string key, std::u16string content);
    // 内容 (content): the content for the key, or the empty text when absent.
    [[nodiscard]] std::u16string 内容(std::u16string_view key);
    // 删除 (delete): removes the pair with this key.
    void 删除(std::u16string_view key);
    // 关键字组 (key group) and 内容组 (content group): every key / content in
    // iteration order (ascending bucket, then head to tail), element i of one
    // belonging to element i of the other. An empty table gives an empty
    // vector, which stands for the classic "empty value" (a list of length
    // zero never occurs).
    [[nodiscard]] std::vector<std::u16string> 关键字组() const;
    [[nodiscard]] std::vector<std::u16string> 内容组() const;
    // 导入 (import): adds pairs taken two by two (key, content, key, ...); an
    // odd last key gets the empty content. A pair with an element that cannot
    // be read as text is skipped and reported; the import goes on. Returns the
    // reports (kMsgImportNotText: "非常错误：" and the element, one line
    // each), empty when none.
    [[nodiscard]] Message 导入(std::span<const ImportValue> values);
    [[nodiscard]] Message 导入(std::span<const std::u16string> values);

private:
    friend class HashTableInspector;  // tests look at bucket indexes

    // Byte sum of the key as UTF-16LE; squared when below 32767; modulo 32767.
    // Bucket 32767 exists but no key maps to it.
    static std::size_t Hash(std::u16string_view key);
    static std::unique_ptr<ListNode> NewNode(std::u16string key, std::u16string content);

    std::unique_ptr<std::unique_ptr<ListNode>[]> buckets_;
};

}  // namespace tralkin
