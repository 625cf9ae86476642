// The names that players see for the towns of the theatres' maps.
//
// Town keys of the campaign files are shown under a display name: mostly the
// key itself, for some keys another spelling ("Frankfurt_an_der_Oder" shows
// as "Frankfurt an der Oder"). Six pairs are built in; the rest of the table
// is map data, read on the first lookup from the installation's file
// "Vusk\TownNames.dat" in the working folder: one pair a line, the key (no
// blanks), blanks or a tab, and the display name up to the end of the line
// (blanks at its end are part of it); empty lines are passed over. The
// built-in pairs come first. A missing file is logged once and leaves the
// built-in pairs alone; a line without a display name is logged and passed
// over.
#pragma once

namespace mp {

// The display name of the first pair whose key equals 'key' exactly, or the
// key itself. No random draw, no escape.
const char* TownDisplayName(const char* key);

// Drops the pairs read from the file; the next lookup reads it again.
void ForgetTownNames();

}  // namespace mp
