/*
 * Shows a potion in an item view and plays its vanishing when used. Setup numbers the request,
 * SetData binds the potion and waits for its visual, and RunSetup then paints icon, texts, colours
 * and tooltip if no newer request has taken over. Since the view can be destroyed or rebound
 * during the wait, the code after it goes through a checked reference. Disappear saves the icon's
 * pose and starts a tween whose completion restores it and calls the caller back; FinishDisappear
 * forces that completion early.
 */
#include "UI/Items/PotionDecorator.h"

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"

namespace UI {

namespace Items = Platform::Localization::Items;
using Common::Resources::ERarity;

// Kills without completing, since the completion callback would use a view that is already being
// destroyed.
PotionDecorator::~PotionDecorator()
{
    if (_disappear)
        _disappear->Kill(false);
}

// Completes a running disappearance before the base class tears down, so the caller's callback
// still gets a whole view.
void PotionDecorator::OnDestroy()
{
    if (_disappearStarted)
        FinishDisappear();
    ItemDecorator<PotionDecorator>::OnDestroy();
}

std::shared_ptr<Raid::Resources::Potion> PotionDecorator::Data() const
{
    return _entry ? _entry->Item : nullptr;
}

std::int32_t PotionDecorator::Upgrade() const
{
    return _entry ? _entry->Upgrade : 0;
}

// Null until the asset has loaded, even though the potion is already bound; name and description
// are empty until then.
std::shared_ptr<Items::PotionVisual> PotionDecorator::Visual() const
{
    const auto data = Data();
    return _asset && _asset->Asset() && data ? Items::RaidVisualExtensions::GetVisual(data.get()) : nullptr;
}

std::string PotionDecorator::GetNameLocalized(bool addUpgrade) const
{
    const auto visual = Visual();
    if (!visual)
        return {};
    return addUpgrade ? Items::LocalizationHelpers::GetName(visual, Data(), Upgrade()) : Items::NameLocalized(visual->Name);
}

std::string PotionDecorator::DescriptionLocalized() const
{
    const auto visual = Visual();
    return visual ? Items::LocalizationHelpers::GetDescription(visual, Data(), Upgrade()) : std::string();
}

Sys::Task<> PotionDecorator::SetData(std::shared_ptr<Raid::Resources::Potion> data, std::int32_t upgrade)
{
    // The same potion keeps its entry and asset, and just the upgrade changes.
    if (_entry && _entry->Item == data) {
        _entry->Upgrade = upgrade;
        co_return;
    }
    _asset = nullptr;
    _entry = nullptr;
    if (!data)
        co_return;
    auto entry = std::make_shared<Raid::PlayerPotionEntry>(data, upgrade);
    _entry = entry;
    const Engine::Ref<PotionDecorator> self(this);
    Sys::Task<Platform::Addressables::AssetReferencePtr> load = Detail::LoadItemVisual(*this, data);
    Platform::Addressables::AssetReferencePtr asset = co_await load;
    // Compares the entry, not the potion: after binding A, then B, then A again, the first load of
    // A finds a different entry and drops its result. The local entry keeps the old object alive,
    // so its address cannot be reused meanwhile.
    if (self && self->_entry == entry)
        self->_asset = std::move(asset);
}

Sys::Task<bool> PotionDecorator::Setup(std::shared_ptr<Raid::Resources::Potion> data, std::int32_t upgrade,
                                       std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IItem> source)
{
    // The number is taken at the call, before any waiting, so the latest caller holds the highest
    // one among overlapping requests.
    const int generation = ++_counter;
    return RunSetup(Engine::Ref<PotionDecorator>(this), std::move(data), upgrade, std::move(entities),
                    std::move(source), generation);
}

Sys::Task<bool> PotionDecorator::RunSetup(Engine::Ref<PotionDecorator> self,
                                          std::shared_ptr<Raid::Resources::Potion> data, std::int32_t upgrade,
                                          std::shared_ptr<const EntitiesDatabase> entities,
                                          std::shared_ptr<IItem> source, int generation)
{
    Sys::Task<> load = self->SetData(data, upgrade);
    co_await load;
    int expected = generation;
    // Suppose two overlapping calls took 1 and 2. If the first resumes while the counter is 2, the
    // exchange fails and it returns false without painting; the second swaps 2 for 0 and goes on.
    if (!self || !self->_counter.compare_exchange_strong(expected, 0))
        co_return false;
    PotionDecorator& view = *self;
    view._source = std::move(source);
    static const EntitiesDatabase none;
    const EntitiesDatabase& table = entities ? *entities : none;
    view._potionDummy = table.DummyPotion;
    const ERarity rarity = data ? data->Rarity : ERarity::None;
    // A common potion glows in the uncommon colour, while its name below keeps the colour of its
    // real rarity. An empty slot leaves the glow colour as it was.
    if (data && view._itemGlowBackground && view.itemGlowBackgroundImage)
        view.SetGlowColor(table.GetRarityColor(rarity == ERarity::Common ? ERarity::Uncommon : rarity));
    const auto visual = view.Visual();
    if (Engine::Image* picture = view.Item.get()) {
        // The dummy picture stays unless there is a visual, a current catalog and a sprite path.
        std::shared_ptr<Engine::Sprite> sprite = view._potionDummy;
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        if (visual && catalog && !visual->Sprite.empty())
            sprite = catalog->LoadBuiltin<Engine::Sprite>(visual->Sprite);
        picture->SetSprite(std::move(sprite));
    }
    const std::string description = view.DescriptionLocalized();
    if (Engine::Label* text = view.Description.get())
        text->SetText(description);
    const Sys::Color color = table.GetRarityColor(rarity);
    if (Engine::Label* name = view.Name.get(); name && data) {
        name->SetText(view.GetNameLocalized(true));
        name->SetColor(color);
    }
    if (auto* tooltip = view.GetComponent<Platform::UI::RemoteTooltipLocalized>()) {
        if (visual)
            tooltip->SetTooltipText(Items::NameLocalized(visual->Name), description);
        else
            tooltip->SetTooltipText(DummyPotionNameKey, DummyPotionDescriptionKey);
        if (Platform::UI::Tooltips::TooltipTrigger* trigger = tooltip->Tooltip())
            trigger->headerColor = visual ? color : table.GetRarityColor(ERarity::None);
        tooltip->SetEnabled(true);
    }
    // A disappearance still running is completed here, so its callback has run before the caller
    // learns that the setup succeeded.
    view.FinishDisappear();
    co_return true;
}

// Repaints the mark in the name label without touching the entry, so Upgrade() keeps its value. An
// empty slot counts as having a maximum of 0.
void PotionDecorator::UpdateUpgrade(std::int32_t upgrade)
{
    const auto data = Data();
    Detail::ItemViewOps::UpdateLevelMark(Name.get(), data ? data->MaxUpgrade : 0, upgrade);
}

// Relies on the pose saved by Disappear, with a local scale but a world position and rotation.
void PotionDecorator::RestoreItem()
{
    if (Engine::Image* picture = Item.get()) {
        Engine::Transform& node = *picture->transform();
        node.SetLocalScale(_initialScale);
        node.SetPosition(_initialPosition);
        node.SetRotation(_initialRotation);
    }
}

void PotionDecorator::FinishDisappear()
{
    // The member is cleared before the kill because completing runs the caller's callback. If that
    // callback starts another disappearance, it finds no old tween to finish, and the new one is
    // not overwritten on return.
    if (Engine::TweenPtr running = std::exchange(_disappear, nullptr); running && running->IsActive())
        running->Kill(true);
}

void PotionDecorator::Disappear(std::function<void(PotionDecorator&)> disappearFunc)
{
    // An earlier run must finish first: its completion restores the icon, so the pose saved below
    // is the resting one and not one from the middle of an animation.
    FinishDisappear();
    _disappearStarted = true;
    if (Engine::Image* picture = Item.get()) {
        const Engine::Transform& node = *picture->transform();
        _initialScale = node.localScale();
        _initialPosition = node.position();
        _initialRotation = node.rotation();
    }
    if (_useFx) {
        if (Engine::SceneObject* fx = Engine::Instantiate(*_useFx, transform()))
            Engine::Destroy(fx, UseFxLifetime);
    }
    _disappear = Engine::Tweens::Scale(*transform(), 0.0f, DisappearTime);
    _disappear->OnComplete([this, done = std::move(disappearFunc)] {
        // Tied to the view: it runs while the view is alive, also when completed at its destruction.
        RestoreItem();
        // Called after the restore, so the caller's function may move or rebind the icon without
        // having its changes undone.
        if (done)
            done(*this);
    });
}

} // namespace UI

SYS_DEFINE_TYPE(UI::PotionDecorator, "UI.PotionDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
