#pragma once
// The shard progress of one research item, and the one-line label of a shard rarity and amount
// shown beside shard icons.

#include <cstdint>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {
class Label;
}

namespace UI {

struct ShardsData {
    std::int32_t Current = 0;
    // Zero or less: there is no goal.
    std::int32_t MaxValue = 0;

    void SetShardsData(std::int32_t current, std::int32_t maxValue) noexcept
    {
        Current = current;
        MaxValue = maxValue;
    }
    bool IsMaxShards() const noexcept { return MaxValue > 0 && Current >= MaxValue; }
    void Reset() noexcept { SetShardsData(0, 0); }
};

class ShardsRarityDecorator final : public Engine::Component {
    SYS_OBJECT(ShardsRarityDecorator)

public:
    ShardsRarityDecorator() { SkipPerFrameCallbacks(); }

    // "<rarity> x<amount>" in the given colour.
    void Setup(const Platform::Localization::LKeyPtr& rarity, std::int32_t amount, const Sys::Color& color);

    Engine::Ref<Engine::Label> _label;
};

} // namespace UI
