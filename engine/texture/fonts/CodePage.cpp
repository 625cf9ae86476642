/*
 * Maps 8-bit codes to Unicode values, read from a text file or taken from Windows, and holds the
 * pages the whole program shares. Those sit in one static structure that Pages() fills on its
 * first call; the accessors, the setter and the lookup by name all go through it. Whoever gets a
 * page from GetByName or FromSystem owes it a Release, while the accessors only lend theirs.
 */
#include "texture/fonts/CodePage.h"

#include "foundation/files/StrF.h"
#include "foundation/host/ErrorReport.h"
#include "platform/Win32.h"
#include "texture/fonts/FontPaths.h"
#include "texture/fonts/ScanInt.h"

#include <cstdio>

namespace {

CppClassRec codePageRec("CodePage");
JavaClassRec codePagePeer("com/qorvex/ux7/engine/CodePage");

class CodePageLink : public FObjLink {
public:
    CodePageLink() : FObjLink(&codePageRec, "cp") {}
    FObj* Create(const char*) override { return new CodePage; }
};

CodePageLink codePageLink;

constexpr int kLineSize = 256;
constexpr int kPageCodes = 256;

struct SystemPages {
    CodePage* app = nullptr;
    CodePage* ansi = nullptr;
    CodePage* oem = nullptr;
};

SystemPages& Pages() {
    static SystemPages pages;
    if (!pages.ansi) {
        CodePage* ansi = CodePage::FromSystem(GetACP());
        // The new page arrives with one link: two added and one released leave two, one for ansi
        // and one for app. The OEM page keeps its creation link.
        pages.ansi = static_cast<CodePage*>(ansi->AddRef());
        pages.app = static_cast<CodePage*>(ansi->AddRef());
        ansi->Release();
        pages.oem = CodePage::FromSystem(GetOEMCP());
    }
    return pages;
}

}  // namespace

CodePage::CodePage() { codeMap.SetSize(kPageCodes); }

CodePage::~CodePage() noexcept(false) {
    delete[] pageName;
    pageName = nullptr;
}

JavaClassRec* CodePage::GetJavaClassRec() { return &codePagePeer; }

CppClassRec* CodePage::GetCppClassRec() { return &codePageRec; }

bool CodePage::Load() {
    StrF file;
    try {
        file.Open(Name());
        char line[kLineSize];
        while (file.GetLine(line, kLineSize)) {
            const char* p = line;
            int code = 0;
            int unicode = 0;
            // The second scan goes on where the first left p: the line "0x80 0x20AC" stores 8364
            // under 128.
            if (!ScanInt(&p, &code) || !ScanInt(&p, &unicode)) continue;
            if (code < 128) continue;
            codeMap.Set(code, unicode);
        }
        file.Close();
        char* part = CopyNamePart(Name());
        if (!part) ErrNoMemory("CodePage");
        delete[] pageName;
        pageName = part;
        return true;
    } catch (...) {
        if (file.IsOpen()) {
            try {
                // A second failure while closing must not escape, since Load answers false instead
                // of throwing.
                file.Close();
            } catch (...) {
            }
        }
        return false;
    }
}

int CodePage::Translate(int code) const {
    if (code >= 0 && code < 128) return code;
    // The table's two marks are no codes.
    if (code == IHash::kEmpty || code == IHash::kDeleted) return -1;
    const int32_t* value = codeMap.Find(code);
    return value ? *value : -1;
}

CodePage* CodePage::GetByName(const char* name) {
    // Called only to have the system pages listed before the lookup below.
    Pages();
    char path[kFontPathSize];
    if (!name || !FontPath(kFontFolder, name, ".cp", path)) return nullptr;
    FObj* object = FObj::Get(path);
    if (!object) return nullptr;
    CodePage* page = dynamic_cast<CodePage*>(object);
    if (!page) object->Release();
    return page;
}

CodePage* CodePage::FromSystem(unsigned number) {
    CodePage* page = new CodePage;
    for (int b = 128; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        WCHAR wide = 0;
        // A byte that Windows can't convert is not stored, so Translate gives -1 for it.
        if (MultiByteToWideChar(number, 0, &byte, 1, &wide, 1) != 0) page->codeMap.Set(b, static_cast<int32_t>(wide));
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", number);
    char path[kFontPathSize];
    // The number has at most 10 digits and the path at most 18 characters, so the result needs no
    // test.
    FontPath(kFontFolder, digits, ".cp", path);
    page->Rename(path);
    page->pageName = CopyNamePart(path);
    return page;
}

CodePage* AppCodePage() { return Pages().app; }

CodePage* SystemAnsiCodePage() { return Pages().ansi; }

CodePage* SystemOemCodePage() { return Pages().oem; }

void SetAppCodePage(CodePage* page) {
    SystemPages& pages = Pages();
    if (!page || page == pages.app) return;
    page->AddRef();
    CodePage* old = pages.app;
    // The new page is in place before the old link goes, because that release may be the old
    // page's last.
    pages.app = page;
    old->Release();
}
