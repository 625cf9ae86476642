// Whether a Pacific campaign goes on with an objective linked to the one just
// flown: the [Links] lines of the war database name, for an objective, the
// objective after a success and the one after a failure, each with a flag.
#pragma once

#include <cstdint>

struct CampaignContext;

// What the turn driver does next.
namespace LinkMode {
enum : int32_t {
    None = 0,            // no link: a fresh site and objective
    Linked = 1,          // the linked objective, in the main database
    SecondDatabase = 2,  // the linked objective, handed to the second database
    LinkedUnflagged = 3, // the linked objective, in the main database, its flag clear
};
}

// Sets the context's lastOpCode to the objective of the name (-1 for a name
// outside the Pacific vocabulary) and its opCode to where one of that
// objective's links leads after the outcome (-1 when none), the link drawn
// with one random number among the objective's links in list order (no draw
// without links). Returns the LinkMode: None without a link or when it leads
// nowhere; LinkedUnflagged when the outcome's flag is 0; else SecondDatabase
// when the mission was flown in the second database, Linked when not.
int32_t FollowOpLink(CampaignContext& context, const char* objective, bool success, bool secondDatabase);
