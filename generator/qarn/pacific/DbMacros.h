// The macros of a Pacific war database: one operation line may stand for
// several alternative element groups, drawn at random among those that hold
// on the campaign date for the player's service.
//
// A macro line of [Macros] is a name and an alternative text that begins
// with its validity word, "<from>:<to>:<letters>" (CampaignDates, both
// included, and the service letters: "A" for a player flying from land, "N"
// from carriers). An operation line refers to a macro as
// "<objective> {<name>}".
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <string>

struct CampaignContext;

// The line with its macro expanded: the text before "{" followed by the
// whole text of one of the context's macros of the name inside the braces
// (up to "}" or the line end) that holds on the context's date for the
// service ("N" when carrierBorne, else "A"), drawn with one random number;
// what follows "}" is dropped. The empty text when no macro of the name
// holds; the line itself when it has no text before a "{" and a name after
// it. In one buffer, overwritten by the next call.
const char* ExpandDBMacro(const CampaignContext& context, const char* line, bool carrierBorne);

// A validity word "<from>:<to>:<letters>" ("%d:%d:%s").
struct Validity {
    int32_t from = 0;
    int32_t to = 0;
    std::string letters;
};

// True when the text begins with a validity word, all three fields read.
bool ScanValidity(const char* text, Validity& validity);
// from <= date <= to, and the letters hold "N" for a carrier-borne player,
// "A" for any other.
bool ValidityHolds(const Validity& validity, CampaignDate date, bool carrierBorne);
