/*
 * Shows a relic as a reward tile, with its owner's icon, its level and a lock, and plays the card
 * sounds for handling it. The short Setup stores the sounds and source and passes on to the full
 * one, which makes the tile transparent, starts the base setup and leaves the rest to the RunSetup
 * coroutine. RunSetup waits for the base, fills in the relic's details and only then makes the
 * tile visible. The remaining methods serve the code that moves, locks or dissolves the tile, and
 * most tolerate parts that the view does not have.
 */
#include "UI/Rewards/CharacterRelicDecorator.h"

#include <string>
#include <utility>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/RelicDecorator.h"

namespace UI {

Sys::Task<> CharacterRelicDecorator::Setup(std::shared_ptr<const EntitiesDatabase> entities,
                                           std::shared_ptr<IRelic> source, std::shared_ptr<Raid::LootRelic> relic,
                                           std::shared_ptr<const CardFlowSounds> soundsFlow)
{
    // Both are stored before the hand-over, since the full Setup has no parameters for them.
    _soundFlow = std::move(soundsFlow);
    _source = std::move(source);
    return Setup(std::make_shared<RelicReward>(Reward::EType::RelicBuff), -1, std::move(relic), 1, std::move(entities),
                 std::string());
}

Sys::Task<> CharacterRelicDecorator::Setup(std::shared_ptr<Reward> reward, std::int32_t index,
                                           std::shared_ptr<RelicEntry> item, std::int32_t amount,
                                           std::shared_ptr<const EntitiesDatabase> entities, std::string format)
{
    // The tile stays transparent while the setup is pending, so a half-filled view is not seen.
    if (Engine::CanvasGroup* group = _rootGroup.get())
        group->SetAlpha(0.0f);
    // `item` and `entities` are passed as copies here because they are still needed for RunSetup,
    // which takes them over in the next statement.
    Sys::Task<> baseSetup = RewardDecorator::Setup(std::move(reward), index, item, amount, entities, std::move(format));
    return RunSetup(Engine::Ref<CharacterRelicDecorator>(this), std::move(baseSetup), std::move(item),
                    std::move(entities));
}

// Takes a handle to the tile instead of using `this`, because the tile may be destroyed while the
// coroutine waits. The parameters are held by value, so the relic and the database stay alive
// across the wait.
Sys::Task<> CharacterRelicDecorator::RunSetup(Engine::Ref<CharacterRelicDecorator> self, Sys::Task<> baseSetup,
                                              std::shared_ptr<RelicEntry> item,
                                              std::shared_ptr<const EntitiesDatabase> entities)
{
    co_await baseSetup;
    // The handle has to be tested after the wait and before the first access to the tile.
    if (!self)
        co_return;
    CharacterRelicDecorator& tile = *self;
    // An item that is null or not a loot relic gives null here, which also clears the relic of an
    // earlier setup.
    tile.LootRelic = std::dynamic_pointer_cast<Raid::LootRelic>(item);
    const auto& character = tile.LootRelic ? tile.LootRelic->Character : nullptr;
    if (Engine::Component* icon = tile._villageCharacterIcon.get()) {
        // The icon is switched in both directions, so a tile set up again with a relic that has no
        // character hides the old one.
        icon->sceneObject()->SetActive(character != nullptr);
        if (auto* characterIcon = dynamic_cast<IVillageCharacterIcon*>(icon); characterIcon && character)
            characterIcon->Setup(character, tile.LootRelic->Reputation);
    }
    const std::int32_t upgrade = item ? item->Upgrade : 0;
    // Upgrades count from zero but are shown from one: upgrade 0 reads "1" and upgrade 4 reads
    // "5". The text is set after the base setup has finished, so it has the last word over the
    // amount passed there.
    tile.SetAmountText(std::to_string(upgrade + 1));
    if (Engine::Label* caption = tile.txtCaption.get(); caption && entities)
        caption->SetColor(entities->GetRarityColoByUpgrade(upgrade));
    if (Engine::SceneObject* lock = tile._lockRoot.get())
        lock->SetActive(false);
    // Revealing the tile is the last step, after the caption, icon and lock have their final
    // state.
    if (Engine::CanvasGroup* group = tile._rootGroup.get())
        group->SetAlpha(1.0f);
}

bool CharacterRelicDecorator::IsLocked() const
{
    // The lock object's own active flag is the state that is read, so a view without a lock object
    // counts as unlocked.
    const Engine::SceneObject* lock = _lockRoot.get();
    return lock && lock->activeSelf();
}

void CharacterRelicDecorator::SetBlock()
{
    if (Engine::SceneObject* lock = _lockRoot.get())
        lock->SetActive(true);
    // Clicks are blocked even when the view has no lock object to show.
    BlockClick = true;
}

Engine::RectTransform* CharacterRelicDecorator::LayoutRect() const
{
    // The destroyed check comes first because the scene object must not be reached through a
    // destroyed component; callers have to expect null.
    return IsDestroyed() ? nullptr : sceneObject()->rectTransform();
}

// Takes a pointer to a member of CardFlowSounds, so callers name the sound and the null check on
// the set stays in one place. Without a set the tile is silent.
void CharacterRelicDecorator::PlayFlowSound(const Platform::Utils::EventReference CardFlowSounds::*sound) const
{
    if (_soundFlow)
        PlaySound((*_soundFlow).*sound);
}

void CharacterRelicDecorator::Touch(bool soft)
{
    PlayFlowSound(soft ? &CardFlowSounds::Select : &CardFlowSounds::Pickup);
}

void CharacterRelicDecorator::Untouch()
{
    PlayFlowSound(&CardFlowSounds::Place);
}

// Only `active` has an effect; the other arguments are accepted for the signature and ignored.
void CharacterRelicDecorator::ToggleHighlight(bool active, bool, bool, float)
{
    if (active)
        EnableHighlight(_highlightColor);
    else
        DisableHighlight();
}

void CharacterRelicDecorator::Dissolve(float duration, std::function<void()> onFinish)
{
    Platform::UI::UIDissolver* dissolver = _uiDissolver.get();
    if (!dissolver)
        return;
    // The highlight is switched off before the effect starts, so it does not stay lit around a
    // dissolving tile.
    ToggleHighlight(false, false, false, 0.0f);
    dissolver->Dissolve(duration, std::move(onFinish));
    PlayFlowSound(&CardFlowSounds::Dissolve);
}

Engine::SceneObject* CharacterRelicDecorator::ViewObject() const
{
    return IsDestroyed() ? nullptr : sceneObject();
}

Engine::Transform* CharacterRelicDecorator::ViewTransform() const
{
    return IsDestroyed() ? nullptr : transform();
}

} // namespace UI

SYS_DEFINE_TYPE(UI::CharacterRelicDecorator, "UI.CharacterRelicDecorator")
{
    t.Base<UI::RewardDecorator>().Module("UI");
}
