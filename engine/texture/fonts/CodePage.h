// CodePage: the codes of an 8-bit character set mapped to Unicode values.
//
// Codes 0 to 127 are never stored: every page maps them to themselves. A page
// comes from a code-page file "font/<name>.cp" (class factory of the
// extension "cp") or is built from a Windows code page (the system's ANSI and
// OEM pages). The host converts its byte texts with pages; the fonts use them
// only at load, to choose the characters they rasterise.
//
// File (read through StrF: "//", ";" and "#" comments): per line a code and
// its Unicode value, each read as C's "%i" reads (decimal, 0x hexadecimal,
// leading-zero octal, optionally signed). Lines without two numbers and codes
// below 128 are ignored; a later line for a code replaces the earlier value;
// codes of 256 and above are stored like the others.
//
// The system pages are built on the first use of code pages (any CodePage
// native, a page asked for by name, a font load) rather than when the
// library loads, so that a library that never uses them lists no objects;
// from then on they are listed as "font/<number>.cp" and a request for that
// name finds them, never a file.
#pragma once

#include "foundation/containers/IHash.h"
#include "foundation/objects/FObj.h"

class CodePage : public FObj {
public:
    // Empty: codeMap sized for 256 codes, no page name.
    CodePage();
    ~CodePage() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/CodePage
    CppClassRec* GetCppClassRec() override;    // "CodePage"
    GObj* Clone() override { return nullptr; }
    // Reads the file of the object's name; false after any failure (already
    // reported; lines stored before it stay).
    bool Load() override;
    bool ReLoad() override { return false; }

    // The Unicode value of a code: 0..127 themselves, else the stored value,
    // or -1 when the page has none.
    int Translate(int code) const;
    // Stored codes + 128.
    int Size() const { return codeMap.count + 128; }
    const char* PageName() const { return pageName; }

    // The page of "font/<name>.cp" with one link for the caller, or null
    // (nothing there, or an object of another class, whose link is dropped).
    static CodePage* GetByName(const char* name);
    // A new page of a Windows code page (its creation link to the caller),
    // listed as "font/<number>.cp" and named "<number>".
    static CodePage* FromSystem(unsigned number);

    IHash codeMap;
    char* pageName = nullptr;  // owned
};

// The application's page (the system ANSI page until the host sets another)
// and the system pages; each global holds one link on its page. The first
// call of any of them builds the system pages.
CodePage* AppCodePage();
CodePage* SystemAnsiCodePage();
CodePage* SystemOemCodePage();
// AppCodePage becomes 'page' (one link more on it, one less on the old one).
void SetAppCodePage(CodePage* page);
