// Qarn's entry: the command line's words and the theatre of the campaign.
#pragma once

#include "common/run/CommandLine.h"

#include <cstdint>

// Qarn's vector holds the program's name and 19 words.
constexpr int32_t kQarnCommandWords = 19;

// The whole entry as WinMain does it: splits the command line, chooses the
// theatre once (PacificTheatre) and runs that theatre's turn driver. An empty
// line or one of more than 19 words is logged as "Wrong command line" and
// the line as given, and the process ends with code 0. A line of three
// words or more whose second word is a contained folder first locks that
// campaign folder and the data folder (LockCampaignFolder), recovers it
// (RecoverTurnFiles) and lets the data folder go (ReleaseDataFolder).
// When the driver returns, the turn ends as any other (EndTurn, exit 0).
int32_t RunQarn(const char* commandLine);

// True for the Pacific theatre, from the new campaign's nation code (three
// entries; "US", "GB" and "RA" ask their nation file's first campaign) or
// from the campaign named in the campaign folder's "status.dat" (four or more
// entries). A nation file or "status.dat" that cannot be read stops the run.
// A campaign folder that leaves the working folder is not read here: the
// European driver refuses it.
bool ChooseTheatre(int32_t argc, CommandVector& argv);

// The campaign name holds one of the Pacific campaigns' names ("Hawaii",
// "Midway", "Guadal", ...; letter case counts).
bool IsPacificCampaign(const char* campaign);
