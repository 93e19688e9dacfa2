#pragma once
// The room activities of the loot, the stall and the dungeon events, for the callers that reach
// them all (the raid commands, the root's room set-up). Each is declared in its own header.

#include "Raid/Logic/Activities/EventActivity.h"
#include "Raid/Logic/Activities/Stall.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
