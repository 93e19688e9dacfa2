/*
 * Fills a button entry with its caption, picture and target, and passes clicks on with the entry
 * itself as argument, so that a handler can read Location and Action from it. Separately, it maps
 * sorting orders to localization keys and lists those keys for the static key registry.
 */
#include "UI/Items/ActionItemDecorator.h"

#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

void ActionItemDecorator::Setup(const std::string& textButton, std::shared_ptr<Engine::Sprite> sprite,
                                std::shared_ptr<Raid::Location> location, Raid::Resources::ELocation action)
{
    // Widgets that are not assigned are skipped; the target is stored either way.
    if (Engine::Label* name = Name.get())
        name->SetText(textButton);
    if (Engine::Image* picture = image.get())
        picture->SetSprite(std::move(sprite));
    Location = std::move(location);
    Action = action;
}

void ActionItemDecorator::Start()
{
    // Each call adds another listener, so Start should run once per entry. The entry is passed by
    // reference, so a later Setup changes what a click reports without a new listener.
    if (Engine::Button* button = btnAction.get())
        button->onClick.AddListener([this] { OnClick.Invoke(*this); });
}

SortingOrderLocalization::LKeyPtr SortingOrderLocalization::GetKey(ESortingOrder type)
{
    switch (type) {
    case ESortingOrder::ByRarity:
        return ByRarityKey;
    case ESortingOrder::ByLevelIncrease:
        return ByLevelIncreaseKey;
    case ESortingOrder::ByLevelDecrease:
        return ByLevelDecreaseKey;
    case ESortingOrder::ByType:
        return ByTypeKey;
    case ESortingOrder::ByLocked:
        return ByLockedKey;
    case ESortingOrder::ByUnlocked:
        return ByUnlockedKey;
    case ESortingOrder::ByCost:
        return ByCostKey;
    case ESortingOrder::ByName:
        return ByNameKey;
    case ESortingOrder::ByShards:
        return ByShardsKey;
    // A value without a case gets the shared unknown key instead of an error. A new order needs a
    // case here and an entry in StaticKeys.
    default:
        return Platform::Localization::Items::CurrencyLocalization::UnknownKey;
    }
}

Platform::Localization::StaticKeyClass SortingOrderLocalization::StaticKeys()
{
    Platform::Localization::StaticKeyClass t{"UI", "", "SortingOrderLocalization", std::nullopt, false, {}};
    t.Fields = {{"ByRarityKey", ByRarityKey.get()},     {"ByLevelIncreaseKey", ByLevelIncreaseKey.get()},
                {"ByLevelDecreaseKey", ByLevelDecreaseKey.get()}, {"ByTypeKey", ByTypeKey.get()},
                {"ByLockedKey", ByLockedKey.get()},     {"ByUnlockedKey", ByUnlockedKey.get()},
                {"ByCostKey", ByCostKey.get()},         {"ByNameKey", ByNameKey.get()},
                {"ByShardsKey", ByShardsKey.get()}};
    return t;
}

void SortingOrderLocalization::RegisterStaticKeys()
{
    // Passes the function, not its result, so this call itself builds no table.
    Platform::Localization::StaticKeyRegistry::Add(&StaticKeys);
}

} // namespace UI

SYS_DEFINE_TYPE(UI::ActionItemDecorator, "UI.ActionItemDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
