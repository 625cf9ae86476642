// The best careers of all campaigns, "Qarn\HallOfFame.txt": one line
// "%ld %s" (score, text) per career, best first, at most 20. A campaign shows
// them in its own "HallOfFame.txt". A hall of fame that cannot be written is
// left out ("Can't write " and the path, "Hall of fame left out"), but by
// the line a career's end adds (Insert), which it leaves out only when the
// list cannot be written at all (StateFile::SetOptionalWhenDenied); one that
// is there but cannot be read now is left out as well ("Can't read " and the
// path), not written afresh without its careers. One that another career's
// notice holds back (a notice, or its journal, that cannot be read now:
// HeldBackBy of FileCommit.h) is left out by a run that only reads it; one
// that would add a line stops, nothing changed ("Can't read" and what could
// not be read): left out, the line would be lost for good.
#pragma once

#include <cstdint>
#include <string>

struct HallOfFameEntry {
    int32_t score;
    char text[512];
};

struct HallOfFame {
    static constexpr int kMaxEntries = 20;

    int32_t count = 0;
    HallOfFameEntry entries[kMaxEntries] = {};
    bool unreadable = false;  // the list is there but could not be read
    std::string heldBackBy;   // or another career's notice holds it back

    // Reads the program's list; a missing file leaves the record as it was.
    void Read();
    // The campaign's "HallOfFame.txt": the title, the places and texts, the
    // closing line; its two texts are drawn whether or not it is written.
    void WriteCampaignCopy(const char* campaignDir) const;
    // Rewrites the program's list from the entries held with the new entry in
    // its place (after the entries of equal score); at most 20 lines. A list
    // held back or there but unreadable stops the run, nothing changed; one
    // whose new version cannot be written or put in place fails it, but
    // one that cannot be written at all, which is left out.
    void Insert(int32_t score, const char* text) const;
};
