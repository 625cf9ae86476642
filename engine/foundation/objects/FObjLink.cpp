// Class factories and the section-file factory.
#include "foundation/objects/FObj.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"

#include <cstring>

// Constant-initialised, so that factories of any translation unit may push
// themselves in their static initialisers, in whatever order those run.
FObjLink* ClassLinkList = nullptr;

FObjLink::FObjLink(CppClassRec* rec, const char* extensionList)
    : classRec(rec), extensions(extensionList), next(ClassLinkList) {
    ClassLinkList = this;
}

const char* FObjLink::ClassName() { return classRec ? classRec->name : ""; }

FObjLink* FindLinkByClass(const char* className) {
    if (!className) return nullptr;
    const int64_t hash = Finger_StrLong(className);
    for (FObjLink* link = ClassLinkList; link; link = link->next) {
        if (link->classRec && link->classRec->hash == hash) return link;
    }
    return nullptr;
}

namespace {

// One entry of an extension list (up to ';' or the end) against the
// extension: bytes equal or differing in bit 0x20, ending together.
bool ExtensionMatches(const char* entry, const char* extension) {
    for (;; ++entry, ++extension) {
        const bool entryEnds = *entry == '\0' || *entry == ';';
        const bool extensionEnds = *extension == '\0';
        if (entryEnds || extensionEnds) return entryEnds && extensionEnds;
        if (((static_cast<unsigned char>(*entry) ^ static_cast<unsigned char>(*extension)) & ~0x20u) != 0) return false;
    }
}

}  // namespace

FObjLink* FindLinkByExt(const char* extension) {
    if (!extension) return nullptr;
    for (FObjLink* link = ClassLinkList; link; link = link->next) {
        const char* list = link->extensions;
        if (!list) continue;
        for (const char* entry = list; *entry;) {
            if (ExtensionMatches(entry, extension)) return link;
            const char* separator = std::strchr(entry, ';');
            if (!separator) break;
            entry = separator + 1;
        }
    }
    return nullptr;
}

namespace {

CppClassRec fobjSectRec("FObjSect");

// Files whose class is named inside them: [ClassInfo] ClassName.
class FObjSectLink : public FObjLink {
public:
    FObjSectLink() : FObjLink(&fobjSectRec, "txa;txl;eff;font") {}

    FObj* Create(const char* name) override {
        try {
            char className[256];
            {
                SectFile file;
                file.Load(name, ';');
                char value[256];
                file.GetElem(file.GetSect("[ClassInfo]"), "ClassName", value, sizeof value);
                std::strcpy(className, SectValue_GetString(name, value));
            }
            FObjLink* link = FindLinkByClass(className);
            // A file naming this factory would come back here for ever.
            if (!link || link == this) ErrInternal("Class: %s from section file %s not found", className, name);
            return link->Create(name);
        } catch (...) {
            return nullptr;
        }
    }
};

FObjSectLink fobjSectLink;

}  // namespace
