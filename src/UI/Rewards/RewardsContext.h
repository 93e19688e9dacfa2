#pragma once
// What the reward and profile views read of the meta scene's panel context: the player's look and
// nickname, the passes the rewards service knows, and the common entities table. The meta client
// implements it; tests give their own.

#include <memory>
#include <string>

#include "Common/Logic/Rewards/Customization.h"
#include "Engine/Assets/Asset.h"
#include "Platform/Localization/LString.h"
#include "UI/Panels/BasePanelContext.h"

namespace Engine {
class Sprite;
}

namespace UI {

class EntitiesDatabase;

// The passes of the meta world's rewards service, as the views ask about them; a pass the world
// does not have reads as not bought.
class IRewards {
public:
    virtual ~IRewards() = default;
    virtual bool IsPremiumPassPurchased() const = 0;
    virtual bool IsPremiumPassPurchasedAdvanced() const = 0;
    virtual bool IsHorrorPassPremiumPurchased() const = 0;
};

class RewardsContext : public BasePanelContext {
public:
    // Null when the scene has no rewards service.
    virtual const IRewards* Rewards() const = 0;
    virtual std::shared_ptr<const EntitiesDatabase> Entities() const = 0;
    virtual std::string Nickname() const = 0;
    virtual Common::Resources::CustomizationMap Customization() const = 0;
    virtual std::shared_ptr<const Common::Resources::CustomizationData> CustomizationData() const = 0;
};

// The visual record of a customization item (an avatar, frame, title or skin).
class BaseCustomizationVisual : public Engine::Asset {
    SYS_OBJECT(BaseCustomizationVisual)

public:
    using Asset::Asset;
    std::shared_ptr<Engine::Sprite> Icon;
    Platform::Localization::LKeyPtr Name;
};

// The visual record of a chest.
class ChestRewardVisual : public Engine::Asset {
    SYS_OBJECT(ChestRewardVisual)

public:
    using Asset::Asset;
    Platform::Localization::LKeyPtr Name;
    Platform::Localization::LKeyPtr Description;
    std::shared_ptr<Engine::Sprite> Icon;
};

} // namespace UI
