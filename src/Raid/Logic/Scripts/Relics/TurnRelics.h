#pragma once
#include "Raid/Logic/Scripts/Relics/RelicBases.h"
#define RAID_TURN_RELICS(X)
