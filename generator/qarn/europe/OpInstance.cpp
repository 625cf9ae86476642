/*
 * Makes a uniform draw among the operations of one objective: a first pass counts the matches, a
 * second walks to the drawn one, so both must keep the same test.
 */
#include "qarn/europe/OpInstance.h"

#include "qarn/campaign/CampaignContext.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <algorithm>

int32_t PickOpInstance(const CampaignContext& context, int32_t opCode) {
    const int32_t operations = std::min<int32_t>(context.operationCount, CampaignContext::kMaxOperations);
    int32_t n = 0;
    for (int32_t i = 0; i < operations; ++i) n += context.operations[i].opCode == opCode ? 1 : 0;
    if (n == 0) {
        LogFormat("OpCode not found: %d\n", static_cast<int>(opCode));
        FatalError();
    }
    // With matches at indexes 2, 5 and 9, a draw of 7 gives c = 1 and index 5.
    const int32_t c = CrtRand() % n;
    for (int32_t i = 0, k = 0; i < operations; ++i) {
        if (context.operations[i].opCode != opCode) continue;
        if (k++ == c) {
            LogText(context.operations[i].text);
            return i;
        }
    }
    LogFormat("Cannot find instance #%d for OpCode %d\n", static_cast<int>(c), static_cast<int>(opCode));
    FatalError();
}
