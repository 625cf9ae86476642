// Which of the war database's operations of an objective a mission flies.
#pragma once

#include <cstdint>

struct CampaignContext;

// One draw among the context's operations of the objective (also when there
// is only one); logs the operation's line and returns its index. An objective
// without an operation stops the run ("OpCode not found: %d").
int32_t PickOpInstance(const CampaignContext& context, int32_t opCode);
