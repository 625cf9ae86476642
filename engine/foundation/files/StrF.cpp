/*
 * Turns a file into comment-free lines through a block buffer. GetLine pulls single bytes through
 * NextByte, which calls Refill when the buffer is empty. What is left to load follows from
 * fileLength and consumed, while bufferPos and inBuffer mark the unread part of the block. Open
 * must come first, as it sets the length and clears these counters.
 */
#include "foundation/files/StrF.h"

#include "foundation/files/ByteOrderMark.h"
#include "foundation/host/ErrorReport.h"

namespace {

constexpr unsigned char kEndOfText = 26;

}  // namespace

void StrF::Open(const char* name) {
    BufFile::Open(name, 0);
    fileLength = FileLength();
    inBuffer = 0;
    bufferPos = 0;
    consumed = 0;
    position = 0;
    lineCount = 0;
}

bool StrF::Refill() {
    // A file of 10000 bytes is loaded as 4096, 4096 and 1808.
    int n = fileLength - consumed;
    if (n > kReadBufferSize) n = kReadBufferSize;
    if (n <= 0) return false;
    Read(readBuffer, n);
    const bool first = consumed == 0;
    consumed += n;
    bufferPos = 0;
    inBuffer = n;
    if (first) {
        // The first block holds the whole mark (or the whole file).
        const int mark = Utf8ByteOrderMarkSize(reinterpret_cast<const unsigned char*>(readBuffer), n);
        bufferPos = mark;
        inBuffer = n - mark;
        position = mark;
        // A file with nothing but the mark ends here: consumed is no longer 0, so the second call
        // finds no bytes and returns false.
        if (inBuffer == 0) return Refill();
    }
    return true;
}

bool StrF::NextByte(unsigned char& c) {
    if (inBuffer == 0 && !Refill()) return false;
    c = static_cast<unsigned char>(readBuffer[bufferPos++]);
    ++position;
    --inBuffer;
    return true;
}

int StrF::GetLine(char* out, int maxLen) {
    // The count rises before the end check, so the call that returns 0 is counted too.
    ++lineCount;
    if (inBuffer == 0 && !Refill()) return 0;

    int length = 0;
    auto store = [&](char c) {
        // The character and the terminating zero must fit.
        if (length + 2 > maxLen) ErrInternal("StrF: Too long string in file '%s'", path);
        out[length++] = c;
    };
    auto finish = [&]() {
        if (length + 1 > maxLen) ErrInternal("StrF: Too long string in file '%s'", path);
        out[length] = '\0';
        return 1;
    };

    // A single slash is held back until the next byte shows that it does not
    // begin a comment, so that "//" at the limit of 'out' never counts.
    enum { kNormal, kAfterSlash, kInComment } state = kNormal;
    unsigned char c;
    while (NextByte(c)) {
        if (c == kEndOfText) {
            if (state == kAfterSlash) store('/');
            // Emptying the buffer and setting consumed to the full length makes the next GetLine
            // return 0. The text before byte 26 is still delivered as a line.
            LSeek(0, 2);
            inBuffer = 0;
            consumed = fileLength;
            position = fileLength;
            return finish();
        }
        if (c == '\n') {
            if (state == kAfterSlash) store('/');
            return finish();
        }
        // The line end and byte 26 are tested above, so they still take effect inside a comment.
        if (state == kInComment) continue;
        if (state == kAfterSlash) {
            if (c == '/') {
                state = kInComment;
                continue;
            }
            store('/');
            state = kNormal;
        }
        if (c == '/') {
            state = kAfterSlash;
        } else if (c == ';' || c == '#') {
            state = kInComment;
        } else if (c == '\t') {
            store(' ');
        } else if (c >= 32) {
            store(static_cast<char>(c));
        }
    }
    // The last line may lack a newline; a slash held back at that point is text.
    if (state == kAfterSlash) store('/');
    return finish();
}
