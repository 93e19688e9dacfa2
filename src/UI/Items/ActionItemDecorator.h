/*
 * Declares a tile component that carries the raid location and action it stands for and hands
 * itself to listeners through its event. Setup supplies the caption, picture, location and action,
 * while the widget references are filled from the view template. Separately, a sort-order enum is
 * paired with label keys built from placeholder texts, and GetKey leads from an enum value to its
 * key.
 */
#pragma once
// A button tile standing for an action in a raid location (caption and picture), and the label
// keys of the village item lists' sort orders.

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Platform/Localization/LString.h"
#include "Platform/Localization/StaticKeys.h"
#include "Raid/Logic/Resources/RaidEnums.h"

namespace Engine {
class Button;
class Image;
class Label;
class Sprite;
} // namespace Engine
namespace Raid {
class Location;
}

namespace UI {

class ActionItemDecorator final : public Engine::Component {
    SYS_OBJECT(ActionItemDecorator)

public:
    ActionItemDecorator() { SkipPerFrameCallbacks(); }

    void Setup(const std::string& textButton, std::shared_ptr<Engine::Sprite> sprite,
               std::shared_ptr<Raid::Location> location, Raid::Resources::ELocation action);

    // Parts of the view template.
    Engine::Ref<Engine::Button> btnAction;
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Label> Name;

    std::shared_ptr<Raid::Location> Location;
    Raid::Resources::ELocation Action = Raid::Resources::ELocation::None;
    // The tile itself is the argument, so one handler can serve several tiles and tell them apart
    // by Location and Action.
    Engine::Event<ActionItemDecorator&> OnClick;

protected:
    void Start() override;
};

// The values are written out, so an order added in the middle does not renumber the ones after it.
enum class ESortingOrder : std::int32_t {
    None = 0,
    ByRarity = 1,
    ByLevelIncrease = 2,
    ByLevelDecrease = 3,
    ByType = 4,
    ByLocked = 5,
    ByUnlocked = 6,
    ByCost = 7,
    ByName = 8,
    ByShards = 9,
};

struct SortingOrderLocalization {
    using LKeyPtr = Platform::Localization::LKeyPtr;
    using LKey = Platform::Localization::LKey;
    // Inline statics give the whole program one object per key, however many sources include this
    // header.
    static inline const LKeyPtr ByRarityKey = LKey::FromPlaceholder("Rarity");
    // I-X runs from low to high, as the increasing order does; X-I below is its reverse.
    static inline const LKeyPtr ByLevelIncreaseKey = LKey::FromPlaceholder("Level I-X");
    static inline const LKeyPtr ByLevelDecreaseKey = LKey::FromPlaceholder("Level X-I");
    static inline const LKeyPtr ByTypeKey = LKey::FromPlaceholder("Type");
    static inline const LKeyPtr ByLockedKey = LKey::FromPlaceholder("Locked");
    static inline const LKeyPtr ByUnlockedKey = LKey::FromPlaceholder("Unlocked");
    static inline const LKeyPtr ByCostKey = LKey::FromPlaceholder("By cost");
    static inline const LKeyPtr ByNameKey = LKey::FromPlaceholder("A-Z");
    static inline const LKeyPtr ByShardsKey = LKey::FromPlaceholder("By shards");

    // Any other order gives the currencies' unknown key.
    static LKeyPtr GetKey(ESortingOrder type);
    static Platform::Localization::StaticKeyClass StaticKeys();
    static void RegisterStaticKeys();
};

} // namespace UI
