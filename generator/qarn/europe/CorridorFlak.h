// Ground defences along the player's way: the keep flags of the world
// model's objects near the corridor from the first waypoint of the player's
// leading flight to its objective waypoint (15,000 m wide, InCorridor).
//
// Enemy heavy guns near it stay up to MaxFLAK (all of them on the Normandy
// map up to 5 June 1944), light guns never; enemy columns near it join up
// to five (every near column of either side at High ground intensity);
// buildings and static cameras are kept or shown exactly when near. At High
// intensity with an active front, and without the heavy bomber elements,
// every other unit standing on its own side of the front stays too. Only
// flags change; the mission builders copy the kept objects afterwards.
#pragma once

struct CampaignContext;

// Does nothing when the mission has no player group or its leading flight
// no objective waypoint.
void AddCorridorFlak(CampaignContext& context);
