// Named objects: everything the engine loads from a file.
//
// An FObj is a GObj with a name, listed in FObjHashTable under the 64-bit
// case-insensitive hash of its name, so that a second request for the same
// name shares the loaded object. Which class a name creates is decided by the
// class factories (FObjLink) on ClassLinkList:
//   "{ClassName rest"   the class named after the brace;
//   "dir/file.ext"      the factory of the extension;
//   otherwise           the first word of the file (after an optional "{").
//
// Names are the virtual file system's; a name that would leave the data root
// is refused when the file is opened, not here.
#pragma once

#include "foundation/objects/GObj.h"

#include <cstdint>

class FObj : public GObj {
public:
    FObj() = default;
    // A copy is unnamed and unlisted.
    FObj(const FObj& other) : GObj(other) {}
    // Leaves the table and frees the name.
    ~FObj() noexcept(false) override;

    // Reads the object from the file named by name(); true on success.
    virtual bool Load();
    // Reads it again; true on success.
    virtual bool ReLoad();

    const char* Name() const { return name; }

    // The object of a name with one link for the caller, or null after a
    // warning. A failed insertion into the table also leaves a host exception.
    static FObj* Get(const char* fullName);
    // Get of MakeFullName(parent, sub); null when the name cannot be made.
    static FObj* GetRelative(const char* parent, const char* sub);
    // GetRelative as a T with the caller's link; another object is released
    // and gives null.
    template <class T>
    static T* GetRelativeAs(const char* parent, const char* sub) {
        FObj* object = GetRelative(parent, sub);
        T* found = dynamic_cast<T*>(object);
        if (!found && object) object->Release();
        return found;
    }
    // The name of 'sub' taken relative to the folder of 'parent' ("maps/x/y.mat"
    // and "../z.tga" give "maps/z.tga"), with "/" as separator. 1, or 0 after
    // a host exception (or a warning for a sub name of nothing but "./").
    static int MakeFullName(const char* parent, const char* sub, char* out, int outSize);
    // The listed object with that hash, with one link added, or null.
    static FObj* GetByHash(int64_t hash);
    static bool Exist(const char* fullName);
    static bool ExistHash(int64_t hash);

    // Lists the object under a new name (null or empty: unlisted and
    // nameless). 1, or 0 when it cannot be listed.
    int Rename(const char* newName);
    // Unlists the object and keeps a copy of the name (null: nameless).
    void SetPrivateName(const char* newName);

    int64_t nameHash = 0;  // 0 while not listed
    char* name = nullptr;  // owned
    FObj* nextInBucket = nullptr;
};

// The table of listed objects: 101 buckets at creation, grown to 2n + 1
// when the count reaches three quarters of the buckets. An object lies in
// bucket (low 32 bits of its hash, top bit cleared) modulo the bucket count.
namespace FObjHashTable {

// Lists the object (at the head of its chain). 1, or 0 when the table
// cannot be created.
int Add(FObj* object);
// Takes a listed object out (nameHash becomes 0).
void Remove(FObj* object);
// The first listed object with that hash, or null (no link is added).
FObj* Find(int64_t hash);
// Iteration: the next object in the chain, else the head of the nearest
// non-empty bucket below; null starts at the highest bucket; null at the end.
FObj* Next(FObj* object);

int Count();
int BucketCount();  // 0 before the first insertion
int Threshold();

}  // namespace FObjHashTable

// ---- Class factories ----

class FObjLink {
public:
    // Pushes the factory at the head of ClassLinkList (static initialisers).
    FObjLink(CppClassRec* classRec, const char* extensions);
    FObjLink(const FObjLink&) = delete;
    FObjLink& operator=(const FObjLink&) = delete;
    virtual ~FObjLink() = default;

    // A new, empty object of the class (link count 1) for that name, or null.
    virtual FObj* Create(const char* name) = 0;
    virtual const char* ClassName();

    CppClassRec* classRec;
    const char* extensions;  // "txa;txl", "" or null
    FObjLink* next;
};

// Head of the factory list; complete before any native runs.
extern FObjLink* ClassLinkList;

// The first factory whose class record hashes as the name (case counts).
FObjLink* FindLinkByClass(const char* className);
// The first factory listing the extension (ASCII case ignored).
FObjLink* FindLinkByExt(const char* extension);

// ---- Test controls ----

// The next n bucket allocations of the table fail as when memory is out.
void FObjHashTable_FailAllocations(int n);
// Frees the buckets of an empty table so that the next insertion creates it
// again; 0 (and nothing done) while objects are listed.
int FObjHashTable_ResetEmpty();
