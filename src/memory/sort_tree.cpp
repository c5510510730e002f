/*
 * Implements the binary sort tree node. Both inserts build a leaf and walk down from this node
 * with a key comparison, and 转换成字符串 fills the accumulator through an iterative in-order walk.
 * Children are owned through unique_ptr, and teardown and the walks use explicit vectors as
 * stacks, so a deep chain does not deepen the call stack.
 */
#include "memory/sort_tree.h"

#include <utility>
#include <vector>

namespace tralkin {

namespace {

template <typename Less>
void InsertLeaf(SortTree* root, std::unique_ptr<SortTree> leaf, Less less) {
    SortTree* current = root;
    for (;;) {
        // less(leaf, current) is false for equal keys, so a duplicate goes right, after the
        // entries already there. Example: with keys 5, 3, 5, the second 5 becomes the right child
        // of the first.
        std::unique_ptr<SortTree>& next = less(*leaf, *current) ? current->Left : current->Right;
        if (!next) {
            next = std::move(leaf);
            return;
        }
        current = next.get();
    }
}

}  // namespace

// When this node dies, its whole subtree is freed through the loop below rather than by nested
// destructor calls.
SortTree::~SortTree() { 删除本节点的子节点(); }

void SortTree::插入新整形节点(std::int32_t key, std::u16string data) {
    auto leaf = std::make_unique<SortTree>();
    leaf->NumberKey = key;
    leaf->Data = std::move(data);
    InsertLeaf(this, std::move(leaf),
               [](const SortTree& a, const SortTree& b) { return a.NumberKey < b.NumberKey; });
}

void SortTree::插入新字符串节点(std::u16string key, std::u16string data) {
    auto leaf = std::make_unique<SortTree>();
    leaf->TextKey = std::move(key);
    leaf->Data = std::move(data);
    InsertLeaf(this, std::move(leaf),
               [](const SortTree& a, const SortTree& b) { return a.TextKey < b.TextKey; });
}

void SortTree::删除本节点的子节点() {
    // Take the children off each node before it dies, so no destructor recurses.
    std::vector<std::unique_ptr<SortTree>> pending;
    if (Left) pending.push_back(std::move(Left));
    if (Right) pending.push_back(std::move(Right));
    while (!pending.empty()) {
        // The node's children are moved to `pending` before it goes out of scope, so its
        // destructor finds none and does not descend.
        std::unique_ptr<SortTree> node = std::move(pending.back());
        pending.pop_back();
        if (node->Left) pending.push_back(std::move(node->Left));
        if (node->Right) pending.push_back(std::move(node->Right));
    }
}

std::u16string SortTree::转换成字符串(std::u16string_view separator) {
    // separator_ and accumulator_ live on the node called, so each call overwrites the last
    // result; the returned string is a copy of the member.
    separator_ = separator;
    accumulator_.clear();
    WalkInOrder();
    return accumulator_;
}

void SortTree::Append(const SortTree& node) {
    accumulator_ += node.Data;
    accumulator_ += separator_;
}

void SortTree::WalkInOrder() {
    std::vector<const SortTree*> stack;
    const SortTree* node = this;
    // Trace: root 5 with left child 3 and right child 7. Push 5 and 3, pop and append 3, pop and
    // append 5, then go to 7, push, pop and append it, which gives 3, 5, 7.
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            node = node->Left.get();
        }
        node = stack.back();
        stack.pop_back();
        Append(*node);
        node = node->Right.get();
    }
}

void SortTree::WalkPreOrder() {
    std::vector<const SortTree*> stack{this};
    while (!stack.empty()) {
        const SortTree* node = stack.back();
        stack.pop_back();
        Append(*node);
        // Right is pushed before Left, so Left pops first: node, left, right.
        if (node->Right) stack.push_back(node->Right.get());
        if (node->Left) stack.push_back(node->Left.get());
    }
}

void SortTree::WalkPostOrder() {
    // Node, right, left reversed gives left, right, node.
    std::vector<const SortTree*> stack{this};
    std::vector<const SortTree*> order;
    while (!stack.empty()) {
        const SortTree* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        if (node->Left) stack.push_back(node->Left.get());
        if (node->Right) stack.push_back(node->Right.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) Append(**it);
}

}  // namespace tralkin
