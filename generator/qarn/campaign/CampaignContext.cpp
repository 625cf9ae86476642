/*
 * Creates and frees campaign contexts. The includes supply the complete types that delete needs to
 * run the destructors of the owned objects.
 */
#include "qarn/campaign/CampaignContext.h"

#include "qarn/campaign/TargetStats.h"
#include "qarn/world/ScenarioTemplate.h"
#include "qarn/world/WarDB.h"

#include <cstring>

void CampaignContext::ClearOpAvailable() { std::memset(opAvailable, 0, sizeof opAvailable); }

// The mission pointer is not freed here, so its owner must release it separately.
void ReleaseContext(CampaignContext* context) {
    if (!context) return;
    delete context->world;
    context->world = nullptr;
    delete context->targetStats;
    context->targetStats = nullptr;
    delete context->scenarioTemplate;
    context->scenarioTemplate = nullptr;
    delete context->sceneryTemplate;
    context->sceneryTemplate = nullptr;
    delete context;
}

ContextPtr NewCampaignContext() { return ContextPtr(new CampaignContext()); }
