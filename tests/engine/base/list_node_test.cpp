// The list node: the ring operations, the first-node pointer, and destruction in any order.
#include "base/list-node.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Named : KwListNode {
    explicit Named(char c) : name(c) {}
    void unlinked(KwListNode*& x_list) override {
        unlinked_count++;
        list_after_unlink = x_list;
    }
    char name;
    int unlinked_count = 0;
    KwListNode* list_after_unlink = this;
};

// The names along next from the first node, checked against the walk along previous.
std::string Walk(KwListNode* list) {
    std::string forward, backward;
    if (list == nullptr)
        return forward;
    KwListNode* node = list;
    do {
        forward += static_cast<Named*>(node)->name;
        node = node->next();
    } while (node != list);
    node = list->previous();
    do {
        backward.insert(backward.begin(), static_cast<Named*>(node)->name);
        node = node->previous();
    } while (node != list->previous());
    EXPECT_EQ(forward, backward) << "the links disagree";
    return forward;
}

struct ListNodeTest : testing::Test {
    Named a{'A'}, b{'B'}, c{'C'}, x{'X'};
    KwListNode* list = nullptr;
    void SetUp() override {
        a.appendTo(list);
        b.appendTo(list);
    }
    void TearDown() override {
        while (list != nullptr)
            list->remove(list);
    }
};

TEST(ListNode, NewNodeIsLone) {
    Named n('N');
    EXPECT_TRUE(n.isLone());
    EXPECT_EQ(n.previous(), &n);
}

TEST_F(ListNodeTest, AppendInsertAndToTopKeepTheOrder) {
    x.appendTo(list);
    EXPECT_EQ(Walk(list), "ABX");
    x.remove(list);
    x.insertTo(list);
    EXPECT_EQ(Walk(list), "XAB");
    EXPECT_EQ(list, &x);
    x.remove(list);
    c.appendTo(list);
    b.toTop(list);
    EXPECT_EQ(Walk(list), "BAC");
    b.toTop(list); // already first
    EXPECT_EQ(Walk(list), "BAC");
}

TEST_F(ListNodeTest, InsertAfterAndBeforeLinkWholeRings) {
    // A detached ring C, X goes in after A; then a lone node before the first node lands last.
    x.insertAfter(&c);
    EXPECT_EQ(Walk(&x), "XC");
    a.insertAfter(&x);
    EXPECT_EQ(Walk(list), "AXCB");
    Named d('D');
    a.insertBefore(&d);
    EXPECT_EQ(Walk(list), "AXCBD");
    EXPECT_EQ(list, &a);
    d.remove(list);
}

TEST_F(ListNodeTest, RemoveMovesTheFirstNodeAndRunsTheHook) {
    EXPECT_EQ(a.remove(list), &a);
    EXPECT_EQ(list, &b);
    EXPECT_TRUE(a.isLone());
    EXPECT_EQ(a.unlinked_count, 1);
    EXPECT_EQ(a.list_after_unlink, &b);
    b.remove(list);
    EXPECT_EQ(list, nullptr); // the only node leaves an empty list
    EXPECT_TRUE(b.isLone());
    EXPECT_EQ(b.list_after_unlink, nullptr);
}

// A node destroyed while still listed takes itself out, the first node included.
TEST_F(ListNodeTest, DestroyingListedNodesKeepsTheListConsistent) {
    auto* first = new Named('F');
    first->insertTo(list);
    auto* middle = new Named('M');
    a.insertAfter(middle);
    EXPECT_EQ(Walk(list), "FAMB");
    delete first;
    EXPECT_EQ(list, &a);
    delete middle;
    EXPECT_EQ(Walk(list), "AB");
    auto* only = new Named('O');
    KwListNode* other = nullptr;
    only->appendTo(other);
    delete only;
    EXPECT_EQ(other, nullptr);
}

// Moving between lists hands the node to its new list: destroying it then fixes that list only.
TEST_F(ListNodeTest, ANodeBelongsToTheListItWasLastLinkedInto) {
    KwListNode* other = nullptr;
    {
        Named moved('Y');
        moved.appendTo(list);
        moved.remove(list);
        moved.insertTo(other);
        EXPECT_EQ(Walk(list), "AB");
    }
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(Walk(list), "AB");
}
} // namespace
