#pragma once
// The groups of addressable assets that the client loads and releases together. Asset reference
// fields of data asset classes carry their group through ResourceAssetAttribute; loaders ask the
// resource manager for every reference of a mask. Registered as
// "Platform.Logic.Resources.ResourceAssetMask" (flags).

#include <cstdint>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic::Resources {

enum class ResourceAssetMask : std::uint32_t {
    None = 0,
    OnDemand = 1,
    MetaEquipment = 2,
    MetaAct = 4,
    MetaDungeon = 8,
    MetaQuest = 16,
    MetaBuilding = 32,
    MetaDailyDungeon = 64,
    RaidApply = 128,
    RaidHero = 256,
    RaidDb = 512,
    Reserved0 = 1024,
    Reserved1 = 2048,
    Reserved2 = 4096,
    Reserved3 = 8192,
    RaidBuilding = 16384,
    GameShopDb = 32768,
    CommonDb = 65536,
    CommonCharacters = 131072,
    MetaDb = 262144,
    StartDb = 524288,
    MetaPvpArena = 1048576,
    MetaStart = 48,      // MetaQuest, MetaBuilding
    MetaAll = 1310846,   // every Meta group and MetaDb
    RaidAll = 896,       // RaidApply, RaidHero, RaidDb
    SharedStart = 737280, // RaidBuilding, CommonDb, CommonCharacters, StartDb
    SharedAll = 737280,
    All = 4294967295u,
};
SYS_TYPE_OF(ResourceAssetMask);
SYS_FLAG_ENUM(ResourceAssetMask);


} // namespace Platform::Logic::Resources
