/*
 * Supplies the do-nothing defaults of the font interface and the helpers that concrete fonts
 * share. Library results go through TTCheck, and one engine, kept in a function-local static,
 * serves every caller. ChooseCharSize compares the leading width of each description line with the
 * wanted one, and TakeLine then splits the winning line into size, blend flag and file name.
 */
#include "texture/fonts/TTFont.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"
#include "texture/fonts/FontPaths.h"
#include "texture/fonts/ScanInt.h"

#include <cstdlib>
#include <cstring>

int32_t ContextWidth = 640;

void TTFontTransform::Transform(float x, float y, float* out) {
    out[0] = x;
    out[1] = y;
    out[2] = 0.0f;
}

TTFont::~TTFont() noexcept(false) {
    delete[] fontName;
    fontName = nullptr;
}

void TTFont::Output(uint32_t, float, float, float, const uint16_t*, int, int, int) {}

void TTFont::OutputClip(uint32_t, float, float, float, const uint16_t*, int, int, int, float, float, float, float) {}

void TTFont::Transform(TTFontTransform*, uint32_t, const uint16_t*, int, int, int) {}

float TTFont::Width(const uint16_t*, int, int, int) { return 0.0f; }

int TTFont::Len(const uint16_t*, int, int, int, float, int) { return 0; }

int TTFont::LenEnd(const uint16_t*, int, int, int, float, int) { return 0; }

int TTFont::Height() { return 0; }

int TTFont::Descender() { return 0; }

void TTFont::ReloadOnResize() {}

void TTFont::SetName(const char* path) {
    // The new part is made before the old name is freed, so path may point into fontName itself. A
    // null path counts as an empty one.
    char* part = CopyNamePart(path ? path : "");
    if (!part) ErrNoMemory("TTFont");
    delete[] fontName;
    fontName = part;
}

bool TTCheck(TT_Error error, bool fatal) {
    if (error == 0) return true;
    if (fatal) ErrInternal("TTF library: %s", TT_ErrToString18(error));
    ErrWarning("TTF library: %s", TT_ErrToString18(error));
    return false;
}

TT_Engine TrueTypeEngine() {
    static TT_Engine engine{nullptr};
    if (!engine.z) {
        const TT_Error error = TT_Init_FreeType(&engine);
        if (error) {
            // The null handle is what makes the next call try the set-up again.
            engine.z = nullptr;
            ErrInternal("TTF library: %s", TT_ErrToString18(error));
        }
    }
    return engine;
}

namespace {

constexpr int kLineSize = 1024;

// The first word of a line read as "%i"; false when it is missing or no
// number.
bool LineKey(const char* line, int* key) {
    while (*line && static_cast<unsigned char>(*line) <= 32) ++line;
    return *line && ScanInt(&line, key);
}

// Size, blend and file name from the chosen line.
void TakeLine(char* line, CharSizeChoice* choice) {
    // "800 12 blend a.ttf" and "800 12 a.ttf blend" both give size 12, blend 1 and file a.ttf.
    // Words after the fourth are ignored.
    int index = 0;
    bool stop = false;
    bool thirdWasBlend = false;
    ForEachWord(line, [&](char* word) {
        // ForEachWord cannot be broken off, so the flag turns the remaining visits into no-ops.
        if (stop) return;
        switch (index++) {
        case 0:
            break;
        case 1: {
            const char* p = word;
            int size = 0;
            if (!ScanInt(&p, &size)) {
                // Without a readable size the rest of the line is dropped too, and the choice
                // keeps its defaults.
                stop = true;
                return;
            }
            choice->size = size;
            break;
        }
        case 2:
            if (Str_EqualNoCase(word, "blend")) {
                choice->blend = 1;
                thirdWasBlend = true;
            } else {
                Str_CopySafe(choice->file, word, sizeof choice->file);
            }
            break;
        case 3:
            if (thirdWasBlend) {
                Str_CopySafe(choice->file, word, sizeof choice->file);
            } else if (Str_EqualNoCase(word, "blend")) {
                choice->blend = 1;
            }
            stop = true;
            break;
        default:
            break;
        }
    });
}

}  // namespace

CharSizeChoice ChooseCharSize(SectFile& file, int width) {
    CharSizeChoice choice;
    const int section = file.FindSect("[CharSize]");
    if (section < 0) return choice;
    const int lines = file.NumLines(section);
    if (lines < 1) return choice;

    char line[kLineSize];
    int64_t below = 0;
    // The last line stands when no width in the list reaches the wanted one.
    int chosen = lines - 1;
    for (int i = 0; i < lines; ++i) {
        file.GetElemByIdx(section, i, line, kLineSize);
        int key = 0;
        if (!LineKey(line, &key)) continue;
        // The walk ends at the first width that is not smaller, so the lines must be in ascending
        // order of width for the nearest to be found.
        if (key < width) {
            below = key;
            continue;
        }
        // The nearer of this line and the one before it; a tie keeps this one.
        if (i == 0) {
            chosen = 0;
        } else {
            chosen = int64_t{width} - below < std::llabs(int64_t{key} - width) ? i - 1 : i;
        }
        break;
    }
    // The buffer holds the last line walked, which need not be the chosen one, so that line is
    // fetched again before TakeLine cuts it up in place.
    file.GetElemByIdx(section, chosen, line, kLineSize);
    TakeLine(line, &choice);
    return choice;
}
