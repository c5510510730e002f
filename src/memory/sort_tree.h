// 二叉排序树 (binary sort tree): an unbalanced binary search tree whose nodes
// carry an integer or text sort key and a data text. Each object is one node;
// the object an operation is called on is the root of the subtree it works on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tralkin {

class SortTree {
public:
    SortTree() = default;
    // Releases every descendant without recursion: sorted inserts build chains
    // as deep as the number of keys.
    ~SortTree();
    SortTree(const SortTree&) = delete;
    SortTree& operator=(const SortTree&) = delete;

    std::int32_t NumberKey = 0;
    std::u16string TextKey;
    std::u16string Data;
    std::unique_ptr<SortTree> Left;   // smaller keys
    std::unique_ptr<SortTree> Right;  // greater or equal keys

    // 插入新整形节点 (insert new integer node): a leaf ordered by NumberKey;
    // equal keys go right, so they list in insertion order.
    void 插入新整形节点(std::int32_t key, std::u16string data);
    // 插入新字符串节点 (insert new string node): a leaf ordered by TextKey,
    // compared by UTF-16 code unit values (case-sensitive, prefix first).
    void 插入新字符串节点(std::u16string key, std::u16string data);
    // 删除本节点的子节点 (delete this node's child nodes): this node stays.
    void 删除本节点的子节点();
    // 转换成字符串 (convert to string): the Data of this subtree in ascending
    // key order, each followed by the separator.
    [[nodiscard]] std::u16string 转换成字符串(std::u16string_view separator);

private:
    // The three walks append Data + separator to the accumulator. Only the
    // in-order walk is used; all three are iterative.
    void WalkInOrder();
    void WalkPreOrder();
    void WalkPostOrder();
    void Append(const SortTree& node);

    std::u16string separator_;
    std::u16string accumulator_;
};

}  // namespace tralkin
