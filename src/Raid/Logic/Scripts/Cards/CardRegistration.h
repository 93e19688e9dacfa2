#pragma once
// The type tables of the card scripts, for the catalogue's .cpp files only: each class under
// "Vorlenmark.Raid.Scripts.Cards.<Class>" with its base and its own script variables in order.

#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

#define RAID_CARD_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()
#define RAID_CARD_TYPE(Name, BaseClass, ...)                                                                           \
    SYS_DEFINE_TYPE(Raid::Scripts::Cards::Name, "Vorlenmark.Raid.Scripts.Cards." #Name)                                \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        __VA_ARGS__                                                                                                    \
    }
