/* The extension's circular doubly linked lists with a sentinel head. The
 * list functions link and unlink only; items belong to their users. */
#include "brixa_internal.h"

extern "C" {

BListItem *BinitItem(BListItem *item)
{
    // Linked to itself, an item reads as an empty list, and BoutItem can be called on it again
    // without changing another item.
    item->prev = item->next = item;
    return item;
}

BListItem *BnextItem(BListItem *item) { return item->next; }

BListItem *BprevItem(BListItem *item) { return item->prev; }

// Puts item just before position, so with the head as position it becomes the last one. The old
// links of item are overwritten: take it out of its list first.
BListItem *BappendItem(BListItem *position, BListItem *item)
{
    item->prev = position->prev;
    item->next = position;
    position->prev->next = item;
    position->prev = item;
    return item;
}

BListItem *BprependItem(BListItem *position, BListItem *item)
{
    item->next = position->next;
    item->prev = position;
    position->next->prev = item;
    position->next = item;
    return item;
}

BListItem *BoutItem(BListItem *item)
{
    item->prev->next = item->next;
    item->next->prev = item->prev;
    return BinitItem(item);
}

int BemptyList(BListItem *head) { return head->next == head; }

int BlistLength(BListItem *head)
{
    int n = 0;
    for (BListItem *i = head->next; i != head; i = i->next)
        n++;
    return n;
}

int BoneItemOnly(BListItem *head) { return head->next->next == head; }

BListItem *BinsertOrdered(BListItem *head, BListItem *item, BListCompare compare)
{
    BListItem *at = head->next;
    // Stops at the first element that is not smaller, so an item goes in front of those it
    // compares equal to.
    while (at != head && compare(at, item) < 0)
        at = at->next;
    return BappendItem(at, item);
}

int BforEachListEntry(BListItem *head, BListFunction function, void *argument)
{
    for (BListItem *i = head->next, *next; i != head; i = next) {
        // Fetched before the call, so function may unlink or free i, but not the item after it.
        next = i->next;
        int r = function(i, argument);
        if (r)
            return r;
    }
    return 0;
}

}
