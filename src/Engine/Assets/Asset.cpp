/*
 * Describes the two asset classes to the type system, with TextAsset deriving from Asset.
 */
#include "Engine/Assets/Asset.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Engine::Asset, "Engine.Asset")
{
    t.Module("Engine");
}

SYS_DEFINE_TYPE(Engine::TextAsset, "Engine.TextAsset")
{
    t.Base<Engine::Asset>().Module("Engine");
}
