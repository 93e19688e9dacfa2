#include "Engine/Assets/Asset.h"

#include "Shared/Base/Rt/Types/TypeBuilder.h"

RT_DEFINE_TYPE(Engine::Asset, "Engine.Asset")
{
    t.Module("Engine");
}

RT_DEFINE_TYPE(Engine::TextAsset, "Engine.TextAsset")
{
    t.Base<Engine::Asset>().Module("Engine");
}
