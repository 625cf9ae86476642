// Numbers of the font and code-page files, read as the C conversion "%i"
// reads them: blanks skipped, an optional sign, then decimal, "0x"
// hexadecimal or leading-zero octal digits.
#pragma once

// The number at *text; *text moves past it. False (and *text unchanged) when
// no number starts there. A value beyond 32 bits keeps its low 32 bits.
bool ScanInt(const char** text, int* value);
