/*
 * Finds or creates named, reference-counted objects. Get hashes the full name and returns the
 * listed object if there is one; otherwise it works out the class from a leading "{", the file
 * extension or the file's first word, has the class link create the object, loads it and lists it
 * in FObjHashTable. GetRelative first builds the full name from a parent's folder. The nameHash
 * field ties an object to the table: it is set just before Add, and a nonzero value makes the
 * destructor remove the entry.
 */
#include "foundation/objects/FObj.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kWorkSize = 256;
constexpr int kSniffSize = 256;

// Bytes taken as signed: 0x80 to 0xFF separate words too.
inline bool IsBlank(char c) { return static_cast<signed char>(c) <= 32; }
inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Stops at the terminator, which IsBlank alone would count as a blank.
char* SkipBlanks(char* text) {
    while (*text && IsBlank(*text)) ++text;
    return text;
}

// Ends the word at 'text' with a zero; returns its end.
char* EndWord(char* text) {
    while (*text && !IsBlank(*text)) ++text;
    *text = '\0';
    return text;
}

// Gives an array for delete[], or null when memory is short, which the callers test for.
char* CopyName(const char* text) {
    const size_t n = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[n];
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Nothing makes Get return null without a warning; the other two, when no class was found, end in
// its "class not found" warning.
enum class Sniffed { NotOpened, Nothing, Word };

// The class word of a file: its first word, after an optional "{".
Sniffed SniffFile(const char* fileName, FObjLink** link) {
    *link = nullptr;
    const int h = KPX_open(fileName, KPX_O_RDONLY);
    if (h < 0) return Sniffed::NotOpened;
    // Zero-filled, so a file shorter than the buffer still ends in a terminator; for a longer one
    // the last byte is overwritten below.
    char head[kSniffSize] = {};
    KPX_read(h, head, kSniffSize);
    KPX_close(h);
    head[kSniffSize - 1] = '\0';
    char* word = SkipBlanks(head);
    if (!*word) return Sniffed::Nothing;
    if (*word == '{') {
        word = SkipBlanks(word + 1);
        if (!*word) return Sniffed::Nothing;
    }
    EndWord(word);
    *link = FindLinkByClass(word);
    return Sniffed::Word;
}

// Hashes of the names whose Load runs, innermost last. A file that names
// itself, or a chain of files that come back to one of them (a BasedOn, a
// material), would otherwise load for ever.
std::vector<int64_t>& NamesLoading() {
    static std::vector<int64_t> loading;
    return loading;
}

bool IsLoading(int64_t hash) {
    for (int64_t loading : NamesLoading()) {
        if (loading == hash) return true;
    }
    return false;
}

}  // namespace

// noexcept(false) lets an exception from the removal reach the caller; a destructor is otherwise
// noexcept and the program would end.
FObj::~FObj() noexcept(false) {
    if (nameHash != 0) FObjHashTable::Remove(this);
    delete[] name;
    name = nullptr;
}

bool FObj::Load() { return false; }

bool FObj::ReLoad() { return false; }

FObj* FObj::Get(const char* fullName) {
    if (!fullName) return nullptr;
    const int64_t hash = Finger_StrNoCaseLong(fullName);
    // Objects are matched by hash alone; the stored name is not compared. A hit adds a reference
    // for the caller.
    if (FObj* listed = FObjHashTable::Find(hash)) {
        listed->AddRef();
        return listed;
    }

    if (IsLoading(hash)) {
        ErrWarning("object '%s' refers to itself while it loads", fullName);
        return nullptr;
    }

    char work[kWorkSize];
    // Only this working copy is cut to 255 characters, and EndWord writes into it; the hash and
    // Create use the full name.
    std::strncpy(work, fullName, kWorkSize - 1);
    work[kWorkSize - 1] = '\0';
    char* first = SkipBlanks(work);
    if (!*first) return nullptr;

    FObjLink* link = nullptr;
    if (*first == '{') {
        char* className = SkipBlanks(first + 1);
        if (!*className) return nullptr;
        EndWord(className);
        link = FindLinkByClass(className);
    } else {
        char* fileName = first;
        char* end = EndWord(fileName);
        // The nearest ".", "/" or "\" from the end, not the first character.
        char* mark = end - 1;
        while (mark > fileName && *mark != '.' && !IsSeparator(*mark)) --mark;
        // "a/b.ext" looks up "ext". In "dir.x/file" the scan stops at the slash, so there is no
        // extension and the file's first word decides.
        if (mark > fileName && *mark == '.' && mark[1] != '\0') link = FindLinkByExt(mark + 1);
        if (!link && SniffFile(fileName, &link) == Sniffed::Nothing) return nullptr;
    }
    if (!link) {
        ErrWarning("for object '%s' class not found", fullName);
        return nullptr;
    }

    FObj* object = nullptr;
    // An exception from Create is treated like a null result, so callers of Get see only the
    // warning and null.
    try {
        object = link->Create(fullName);
    } catch (...) {
        object = nullptr;
    }
    if (!object) {
        ErrWarning("object '%s' of class '%s' not created", fullName, link->ClassName());
        return nullptr;
    }
    delete[] object->name;
    object->name = CopyName(fullName);
    if (!object->name) {
        object->Release();
        ErrWarning("object '%s' of class '%s' out of memory !!!", fullName, link->ClassName());
        return nullptr;
    }
    bool loaded = false;
    // The hash is listed only while Load runs, so a nested Get of the same name is stopped by
    // IsLoading. Catching exceptions from Load ensures that the matching pop_back is reached.
    NamesLoading().push_back(hash);
    try {
        loaded = object->Load();
    } catch (...) {
        loaded = false;
    }
    NamesLoading().pop_back();
    if (!loaded) {
        object->Release();
        ErrWarning("object '%s' of class '%s' not loaded", fullName, link->ClassName());
        return nullptr;
    }
    // The hash is set only after a successful load, as Add follows at once.
    object->nameHash = hash;
    if (!FObjHashTable::Add(object)) {
        // Cleared before Release, so that the destructor does not try to remove an entry that was
        // never added.
        object->nameHash = 0;
        object->Release();
        ThrowJavaRuntimeException("FObj: object '%s' of class '%s' not added to heap", fullName, link->ClassName());
        return nullptr;
    }
    return object;
}

FObj* FObj::GetRelative(const char* parent, const char* sub) {
    char fullName[kWorkSize];
    if (!MakeFullName(parent, sub, fullName, kWorkSize)) return nullptr;
    return Get(fullName);
}

int FObj::MakeFullName(const char* parent, const char* sub, char* out, int outSize) {
    if (!parent || !sub || !out || !*sub) {
        ThrowJavaRuntimeException("FObj: bad input parameters in method FObj::MakeFullName");
        return 0;
    }
    const int64_t room = outSize > 0 ? outSize : 0;
    // A sub name that starts with a separator replaces the parent entirely.
    if (IsSeparator(sub[0])) {
        // The 1 added here and in the checks below is room for the terminator.
        if (static_cast<int64_t>(std::strlen(sub)) + 1 > room) {
            ThrowJavaRuntimeException("FObj: sub object '%s' is very big name or out buffer is small", sub);
            return 0;
        }
        std::strcpy(out, sub);
    } else {
        const int64_t parentLength = static_cast<int64_t>(std::strlen(parent));
        if (parentLength + 1 > room) {
            ThrowJavaRuntimeException("FObj: parent object '%s' is very big name or out buffer is small", parent);
            return 0;
        }
        // The parent's folder ends at its last separator (none: no folder).
        int64_t folderEnd = parentLength - 1;
        while (folderEnd >= 0 && !IsSeparator(parent[folderEnd])) --folderEnd;

        // "./" is dropped and "../" climbs one folder of the parent; a ".."
        // that cannot climb stays from its second dot on.
        const char* rest = sub;
        while (*rest) {
            if (static_cast<signed char>(*rest) < 32) {
                ++rest;
            } else if (rest[0] == '.' && IsSeparator(rest[1])) {
                rest += 2;
            } else if (rest[0] == '.' && rest[1] == '.' && IsSeparator(rest[2])) {
                // Parent "a/b/c.m" with "../t.png" moves folderEnd from 3 to 1 and gives
                // "a/t.png". Parent "a/c.m" has no folder above, so the result is "a/./t.png".
                int64_t up = folderEnd - 1;
                while (up >= 0 && !IsSeparator(parent[up])) --up;
                if (up < 0) {
                    ++rest;
                    break;
                }
                folderEnd = up;
                rest += 3;
            } else {
                break;
            }
        }
        // Nothing but dots, separators or skipped bytes was left, so there is no file to name.
        if (!*rest) {
            ErrWarning("sub object '%s' is bad file name", sub);
            return 0;
        }
        // Keeps the folder with its separator; without a folder, folderEnd is -1 and nothing of
        // the parent is kept.
        const int64_t keep = folderEnd + 1;
        if (keep + static_cast<int64_t>(std::strlen(rest)) + 1 > room) {
            ThrowJavaRuntimeException("FObj: out buffer is small for %s + %s", parent, sub);
            return 0;
        }
        std::memcpy(out, parent, static_cast<size_t>(keep));
        std::strcpy(out + keep, rest);
    }
    // With one kind of slash, names made from either spelling are the same string and hash alike.
    for (char* c = out; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
    return 1;
}

FObj* FObj::GetByHash(int64_t hash) {
    FObj* object = FObjHashTable::Find(hash);
    if (object) object->AddRef();
    return object;
}

bool FObj::Exist(const char* fullName) { return fullName && FObjHashTable::Find(Finger_StrNoCaseLong(fullName)) != nullptr; }

bool FObj::ExistHash(int64_t hash) { return FObjHashTable::Find(hash) != nullptr; }

// A null or empty name only unlists the object and counts as success. The old name is dropped
// before the new one is tried, so a result of 0 does not bring it back.
int FObj::Rename(const char* newName) {
    const int64_t newHash = newName && *newName ? Finger_StrNoCaseLong(newName) : 0;
    // The removal must come before nameHash changes, while the object still carries the hash it
    // was listed under.
    if (nameHash != 0) FObjHashTable::Remove(this);
    delete[] name;
    name = nullptr;
    if (newHash == 0) return 1;
    name = CopyName(newName);
    if (!name) return 0;
    nameHash = newHash;
    if (!FObjHashTable::Add(this)) {
        nameHash = 0;
        return 0;
    }
    return 1;
}

void FObj::SetPrivateName(const char* newName) {
    if (nameHash != 0) FObjHashTable::Remove(this);
    delete[] name;
    // The new name is stored without a call to Add, so the object is not listed under it. newName
    // is read after the old name is freed and must not point into it.
    name = newName ? CopyName(newName) : nullptr;
}
