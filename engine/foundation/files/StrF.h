// A line reader over BufFile: 4,096 bytes read at a time, comments stripped.
//
// GetLine gives the next line without its end: "//", ";" and "#" begin a
// comment that runs to the end of the line, a tab reads as a blank, other
// control bytes (carriage return among them) are dropped, and byte 26 ends the
// file. Bytes 0x80 to 0xFF are kept; a leading UTF-8 byte-order mark reads as
// nothing.
#pragma once

#include "foundation/files/BufFile.h"

class StrF : public BufFile {
public:
    static constexpr int kReadBufferSize = 4096;

    // Opens for reading and resets the counters.
    void Open(const char* name);
    // The next line into 'out' (at most maxLen bytes with its zero): 1 for a
    // line, possibly empty; 0 at the end of the file. A longer line raises
    // "StrF: Too long string in file '%s'".
    int GetLine(char* out, int maxLen);

    int LineCount() const { return lineCount; }

private:
    // Takes the next byte into 'c'; false when the file is exhausted.
    bool NextByte(unsigned char& c);
    bool Refill();

    char readBuffer[kReadBufferSize];
    int32_t inBuffer = 0;
    int32_t bufferPos = 0;
    int32_t consumed = 0;
    int32_t position = 0;
    int32_t fileLength = 0;
    int32_t lineCount = 0;
};
