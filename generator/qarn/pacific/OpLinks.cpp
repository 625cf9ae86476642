/*
 * Chooses the campaign's next objective by counting the links of the objective just flown, drawing
 * one of them and reading its success or failure side.
 */
#include "qarn/pacific/OpLinks.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/objectives/PacificObjectives.h"

#include "platform/CrtRand.h"

#include <algorithm>

int32_t FollowOpLink(CampaignContext& context, const char* objective, bool success, bool secondDatabase) {
    // Cleared first, so that each early return leaves no next objective behind.
    context.opCode = -1;
    context.lastOpCode = GetPacificOpCode(objective);
    if (context.lastOpCode == -1) return LinkMode::None;

    const int32_t links = std::min<int32_t>(context.linkCount, CampaignContext::kMaxLinks);
    int32_t n = 0;
    for (int32_t i = 0; i < links; ++i) n += context.links[i].opCode == context.lastOpCode ? 1 : 0;
    if (n == 0) return LinkMode::None;

    int32_t k = CrtRand() % n;
    const OpLink* chosen = nullptr;
    for (int32_t i = 0; i < links && !chosen; ++i) {
        // k falls only at matching links: with k = 1 and matches at 2 and 5, link 5 is chosen.
        if (context.links[i].opCode == context.lastOpCode && k-- == 0) chosen = &context.links[i];
    }
    context.opCode = success ? chosen->next1 : chosen->next2;
    const int32_t flag = success ? chosen->flag1 : chosen->flag2;
    if (context.opCode == -1) return LinkMode::None;
    if (flag == 0) return LinkMode::LinkedUnflagged;
    return secondDatabase ? LinkMode::SecondDatabase : LinkMode::Linked;
}
