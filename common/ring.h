// Circular doubly linked ring lists of intrusive nodes.
//
// A ring is named by a pointer to its head node; an empty ring is a null head and a ring of one
// node points to itself both ways. The head is also the "front": pushing inserts at the tail
// position (just before the head) and then makes the new node the head, so the most recently
// pushed node is always the head.
#pragma once

struct RingNode {
    RingNode* next;
    RingNode* prev;
};

// Inserts `node` before the head and makes it the head.
inline void PushRingNode(RingNode** head, RingNode* node) {
    RingNode* first = *head;
    if (!first) {
        node->next = node;
        node->prev = node;
    } else {
        RingNode* last = first->prev;
        node->next = first;
        node->prev = last;
        last->next = node;
        first->prev = node;
    }
    *head = node;
}

// Removes `node`, which must be in the ring. Removing the only node empties the ring;
// removing the head makes its successor the head.
inline void UnlinkRingNode(RingNode** head, RingNode* node) {
    if (node->next == node) {
        *head = nullptr;
        return;
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
    if (*head == node) *head = node->next;
}
