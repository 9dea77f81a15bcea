/*
 * Builds a circular doubly linked list from nodes on the stack, unlinks the head, a middle node
 * and the last one left, and compares the order met along the next pointers after the changes.
 */
#include "common/ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<RingNode*> Walk(RingNode* head) {
    std::vector<RingNode*> order;
    if (!head) return order;
    RingNode* n = head;
    // The exit test follows the step because the walk starts on the head; a node linked to itself
    // is visited once.
    do {
        EXPECT_EQ(n->next->prev, n);
        order.push_back(n);
        n = n->next;
    } while (n != head);
    return order;
}

TEST(Ring, PushMakesTheNewNodeTheHeadAndUnlinkKeepsTheRingClosed) {
    RingNode a, b, c;
    RingNode* head = nullptr;
    PushRingNode(&head, &a);
    EXPECT_EQ(a.next, &a);
    EXPECT_EQ(a.prev, &a);
    PushRingNode(&head, &b);
    PushRingNode(&head, &c);
    EXPECT_EQ(Walk(head), (std::vector<RingNode*>{&c, &b, &a}));
    UnlinkRingNode(&head, &c);  // the head: its successor becomes the head
    EXPECT_EQ(Walk(head), (std::vector<RingNode*>{&b, &a}));
    PushRingNode(&head, &c);
    UnlinkRingNode(&head, &b);  // a middle node
    EXPECT_EQ(Walk(head), (std::vector<RingNode*>{&c, &a}));
    UnlinkRingNode(&head, &a);
    UnlinkRingNode(&head, &c);  // the only node: the ring becomes empty
    EXPECT_EQ(head, nullptr);
}

}  // namespace
