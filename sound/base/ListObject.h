// An element of one list and, at the same time, the owner of a list of
// children: the sound engine's intrusive tree list.
//
// Children are not owned: clearing a list unlinks them without deleting them,
// except through deleteAll. An element is in at most one list; its owner
// field names that list.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class ListObject : public BaseObject {
public:
    ListObject() = default;
    ListObject(const ListObject&) = delete;
    ListObject& operator=(const ListObject&) = delete;
    // Leaves its owner's list and unlinks its own children.
    ~ListObject() override;

    // Makes the element the head of this list, taking it out of any other
    // list first. A null element is ignored; an element already here is
    // reported and left where it is.
    virtual void insertFirst(ListObject* element);
    // The same, linking the element after the tail.
    virtual void append(ListObject* element);
    // Unlinks an element of this list and returns the one that followed it;
    // null (and a report) when the element is not in this list.
    virtual ListObject* remove(ListObject* element);
    // Unlinks every child, leaving them alive.
    virtual void unlinkAll();
    // Unlinks and deletes every child.
    virtual void deleteAll();
    // The first child from the head whose isNamed is true for the text.
    virtual ListObject* findByName(const char* text) const;
    virtual bool contains(const ListObject* element) const;
    // Stable ascending sort of the children by compareName.
    virtual void sortByName();

    ListObject* first() const { return first_; }
    ListObject* next() const { return next_; }
    ListObject* previous() const { return previous_; }
    ListObject* owner() const { return owner_; }
    int32_t membershipCount() const { return memberships_; }

private:
    void unlink(ListObject* element);

    int32_t memberships_ = 0;
    ListObject* previous_ = nullptr;
    ListObject* next_ = nullptr;
    ListObject* first_ = nullptr;
    ListObject* owner_ = nullptr;
};

}  // namespace snd
