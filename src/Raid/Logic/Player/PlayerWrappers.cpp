// The script wrappers of the raid player's items: a potion's and a relic's, and their making.
// Declared with the script framework (Scripts/ScriptWrappers.h), defined here beside the items
// they run scripts for.

#include "Raid/Logic/Scripts/ScriptWrappers.h"

#include <source_location>
#include <string_view>
#include <utility>

#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/WrapperSupport.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Raid {

using WrapperSupport::ApplyCountOf;
using WrapperSupport::EvalIn;
using WrapperSupport::FighterContextOf;
using WrapperSupport::FighterOfPlayer;
using WrapperSupport::Guarded;
using WrapperSupport::IsWritable;
using WrapperSupport::kConstructor;
using WrapperSupport::Peek;
using WrapperSupport::RestoreItemDialog;
using WrapperSupport::ShowItemDialog;
using WrapperSupport::ThrowMissedScriptType;

namespace {

// The log names each wrapper as the rest of the system knows it, one source file per wrapper.
const Core::RefModule& PotionModule()
{
    // Built on the first call and then kept until the program ends, so callers may hold the
    // returned reference and the path is parsed once.
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/PotionWrapper");
    return module;
}
const Core::RefModule& RelicModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/RelicWrapper");
    return module;
}

} // namespace

// ---- PotionWrapper ----

PotionWrapper::PotionWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<PotionScript> script,
                             const std::shared_ptr<Raid::Potion>& potion, const std::shared_ptr<Raid::Player>& owner)
    : IPotionContext(std::move(battle)), _script(std::move(script)), _owner(owner), _potion(potion)
{
    // The member is checked rather than the parameter, which the initializer list has already
    // moved from and left empty. Later methods, and the destructor too, use _script without a null
    // check, so this is where that rule is set.
    SYS_ASSERT(_script != nullptr, "a potion wrapper needs its script");
    // The script is handed a wrapper still under construction, but its owner and potion are
    // already in place, so OnInit can ask for them.
    Guarded(PotionModule(), kConstructor, [&] { _script->OnInit(*this); });
}

// The script is shared and may outlive its wrapper, so its back pointer is cleared here. That
// happens only while it still points at this wrapper: if the script has since been given another
// context, that one must stay.
PotionWrapper::~PotionWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

std::int32_t PotionWrapper::ApplyCount() { return ApplyCountOf(*_script, *this); }

// Runs without the Guarded call used in the constructor, so an exception that leaves the script's
// Apply reaches whoever applied the potion.
void PotionWrapper::OnApply() { _script->Apply(); }

void PotionWrapper::OnDestroy()
{
    // The script goes first, while its subscriptions still stand. UnsubscribeAll comes after it,
    // so that whatever the script subscribes to during its own OnDestroy is dropped as well.
    _script->OnDestroy();
    UnsubscribeAll();
}

// The owner is held weakly and does not live longer for the wrapper's sake; once it is gone, the
// look-up is given a null player.
FighterPtr PotionWrapper::Fighter() const { return FighterOfPlayer(*_battle, _owner.lock()); }

// A formula is worked out in the potion's own context or, failing that, the owner's. With neither
// at hand the result is None rather than an error.
IScriptContext::DynamicValue PotionWrapper::Eval(const std::string& formula)
{
    const auto context = Context();
    return context ? context->Eval(formula) : DynamicValue::None;
}

// The potion's own context wins. The owner's is used both when the potion is gone and when it is
// alive but has no context, so null comes back only if the owner is gone or has none either.
std::shared_ptr<Common::BaseContext> PotionWrapper::Context() const
{
    if (const auto potion = _potion.lock())
        if (auto own = potion->Context())
            return own;
    const auto owner = _owner.lock();
    return owner ? std::shared_ptr<Common::BaseContext>(owner->Context()) : nullptr;
}

std::shared_ptr<Raid::Player> PotionWrapper::Player() const { return _owner.lock(); }

bool PotionWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                   std::int32_t amountMax, CardDialogCallback callback)
{
    // The callback is wrapped by Guard before it is handed on, here and in RestoreCardDialog, so a
    // dialog answered later runs the guarded form and not the bare one.
    return ShowItemDialog(_potion.lock(), _owner.lock(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void PotionWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_potion.lock(), _owner.lock(), Guard(std::move(callback)));
}

FighterSequence PotionWrapper::Targets() const
{
    const auto potion = _potion.lock();
    // A potion that no longer exists has no targets: the caller gets an empty sequence and needs
    // no null check.
    return potion ? potion->Targets() : FighterSequence();
}

std::shared_ptr<Raid::Potion> PotionWrapper::Potion() const { return _potion.lock(); }

// ---- RelicWrapper ----

RelicWrapper::RelicWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<RelicScript> script,
                           const std::shared_ptr<Raid::Relic>& relic)
    : IRelicContext(std::move(battle)), _script(std::move(script)), _relic(relic)
{
    SYS_ASSERT(_script != nullptr, "a relic wrapper needs its script");
    // OnInit comes before the wrapper's own battle subscriptions and runs even when the check
    // below returns early. Subscriptions the script makes here go through the overrides below,
    // which already need _relic to be set.
    Guarded(RelicModule(), kConstructor, [&] { _script->OnInit(*this); });
    const Tidewell::IWorld* world = World();
    // Without a world that takes subscriptions the relic still works for direct calls such as
    // OnApply, but the three battle handlers are not hooked up.
    if (world == nullptr || !world->CanSubscribe() || world->Post() == nullptr)
        return;
    // These last for the relic's whole life, so they bypass the battle record (a qualified call
    // is not dispatched to the override).
    using Evt = std::shared_ptr<Tidewell::WorldEvent>;
    // Recorded in _subscriptionsBattle, these would be dropped at the end of the first battle and
    // the relic would miss the next. No target is given, so the handlers themselves sort out whose
    // battle an event concerns. The lambdas hold a bare this, so the subscriptions must not
    // outlast the wrapper.
    IScriptContext::Subscribe(
        Sys::TypeOf<StartBattleEvent>(),
        [this](const Evt& evt) { OnStartBattle(static_cast<const StartBattleEvent&>(*evt)); }, nullptr);
    IScriptContext::Subscribe(
        Sys::TypeOf<FinishBattleEvent>(),
        [this](const Evt& evt) { OnFinishBattle(static_cast<const FinishBattleEvent&>(*evt)); }, nullptr);
    IScriptContext::Subscribe(
        Sys::TypeOf<EndBattleEvent>(), [this](const Evt& evt) { OnEndBattle(static_cast<const EndBattleEvent&>(*evt)); },
        nullptr);
}

// As with the potion: a script that has moved on to another context keeps it.
RelicWrapper::~RelicWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

void RelicWrapper::OnApply()
{
    Guarded(RelicModule(), "OnApply", [&] { _script->OnApply(); });
}

void RelicWrapper::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& attacker,
                                      EDamageModifier modify)
{
    _script->ModifyIncomeDamage(source, damage, attacker, modify);
}

void RelicWrapper::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                       EDamageModifier modify)
{
    _script->ModifyOutcomeDamage(source, damage, target, modify);
}

void RelicWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
    // The ids are void after UnsubscribeAll, so the battle record is emptied with them.
    _subscriptionsBattle.clear();
}

FighterPtr RelicWrapper::Fighter() const
{
    // Asked by a relic's script at its every hook: the player is read where the relic holds it,
    // without an owner of it taken for the look-up.
    const Raid::Relic* relic = PeekRelic();
    // Expiry has to be tested before the stored pointer is read, since the raw pointer in a weak
    // reference does not tell whether its object is still alive.
    if (relic == nullptr || relic->OwnerRef().expired())
        return nullptr;
    return _battle->FindFighter(*Sys::Detail::StoredPointerOf(relic->OwnerRef()));
}

// Notes the ids of subscriptions made while the owner is in a battle, for OnEndBattle to drop. One
// made in the script's OnStartBattle therefore lasts for that battle, while one made with no
// battle running is not recorded and stays until it is removed or the relic is destroyed.
std::int32_t RelicWrapper::Subscribe(const Sys::TypeInfo& type, Tidewell::EventCallback callback,
                                     const WorldObjectPtr& target)
{
    const std::int32_t id = IScriptContext::Subscribe(type, std::move(callback), target);
    if (PeekBattle() != nullptr)
        _subscriptionsBattle.push_back(id);
    return id;
}

// Keeps the same battle record as Subscribe; a change to the rule in one belongs in the other too.
std::int32_t RelicWrapper::SubscribeGuarded(const Sys::TypeInfo& type, Tidewell::EventCallback guarded,
                                            const WorldObjectPtr& target)
{
    const std::int32_t id = IScriptContext::SubscribeGuarded(type, std::move(guarded), target);
    if (PeekBattle() != nullptr)
        _subscriptionsBattle.push_back(id);
    return id;
}

IScriptContext::DynamicValue RelicWrapper::Eval(const std::string& formula)
{
    const auto relic = _relic.lock();
    // Unlike Context(), this does not fall back to the fighter: if the relic is gone or has no
    // context of its own, EvalIn is given null.
    return EvalIn(relic ? std::shared_ptr<Common::BaseContext>(relic->Context()) : nullptr, formula);
}

std::shared_ptr<Common::BaseContext> RelicWrapper::Context() const
{
    if (const auto relic = _relic.lock())
        if (auto own = relic->Context())
            return own;
    // Reached when the relic is gone or has no context of its own. Fighter() also reads through
    // the relic, so for a relic that is gone it yields null.
    return FighterContextOf(Fighter());
}

// The wrapper stores no owner, unlike the potion's: it asks the relic each time, so a change of
// owner is seen at the next call.
std::shared_ptr<Raid::Player> RelicWrapper::Player() const
{
    const Raid::Relic* relic = PeekRelic();
    return relic ? relic->Owner() : nullptr;
}

Tidewell::IWorld* RelicWrapper::World() const
{
    // The relic's world, as Relic() would give it, read in place: a relic's scripts ask at their
    // subscriptions and evaluations.
    const Raid::Relic* relic = PeekRelic();
    return relic ? relic->World() : nullptr;
}

bool RelicWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                  std::int32_t amountMax, CardDialogCallback callback)
{
    return ShowItemDialog(_relic.lock(), Player(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void RelicWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_relic.lock(), Player(), Guard(std::move(callback)));
}

std::shared_ptr<Raid::Relic> RelicWrapper::Relic() const { return _relic.lock(); }

// The pointer carries no share in the relic. Use it within the call and do not store it; code that
// needs the relic to stay alive should take Relic() instead.
Raid::Relic* RelicWrapper::PeekRelic() const noexcept { return Peek(_relic); }

std::shared_ptr<Raid::Battle> RelicWrapper::Battle() const
{
    const auto owner = Player();
    const auto env = _battle->Env();
    return owner && env ? env->FindBattleByPlayer(*owner) : nullptr;
}

// The same look-up as Battle(), but without taking shares in the player, environment or battle.
// The two must agree, since subscriptions and event checks rest on this one. Null means there is
// no relic, owner, environment or running battle.
const Raid::Battle* RelicWrapper::PeekBattle() const
{
    const Raid::Relic* relic = PeekRelic();
    const Raid::Player* owner = relic ? Peek(relic->OwnerRef()) : nullptr;
    IBattleEnvironment* env = _battle->PeekEnv();
    return owner && env ? env->PeekBattleByPlayer(*owner) : nullptr;
}

bool RelicWrapper::IsOwnBattle(const ToggleBattleEvent& evt) const
{
    // The event's target is that battle exactly when it is the same object.
    const Raid::Battle* current = PeekBattle();
    // The null test comes first so that an event without a target cannot match a player without a
    // battle. The cast brings both pointers to the same base type, as the address of a base part
    // may differ from that of the whole object.
    return current != nullptr && evt.Target.get() == static_cast<const Tidewell::WorldObject*>(current);
}

void RelicWrapper::OnStartBattle(const StartBattleEvent& evt)
{
    if (IsOwnBattle(evt))
        _script->OnStartBattle();
}

void RelicWrapper::OnFinishBattle(const FinishBattleEvent& evt)
{
    if (IsOwnBattle(evt))
        _script->OnFinishBattle();
}

void RelicWrapper::OnEndBattle(const EndBattleEvent& evt)
{
    if (!IsOwnBattle(evt))
        return;
    // The script hears of the end while its battle subscriptions are still active. Any it adds at
    // this point are recorded if the battle can still be found, and then go with the rest below.
    _script->OnEndBattle();
    // Unsubscribe reaches no script and leaves this list alone, so it is walked in place and keeps
    // its room for the next battle's subscriptions.
    for (const std::int32_t id : _subscriptionsBattle)
        Unsubscribe(id);
    _subscriptionsBattle.clear();
}

// ---- Script creation ----

std::unique_ptr<PotionWrapper> MakePotionWrapper(const std::shared_ptr<BattleContext>& battle,
                                                 const std::shared_ptr<Raid::Potion>& potion)
{
    SYS_ASSERT(battle != nullptr && potion != nullptr, "a potion script needs the battle context and the potion");
    // Null is an ordinary result here, meaning that no script runs for this item, so callers must
    // be ready for it.
    if (!IsWritable(*potion))
        return nullptr;
    const auto data = potion->Data();
    // This call must not return, because data is dereferenced just below.
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    // The owner is read once, here, and the wrapper keeps that one even if the potion later
    // changes hands.
    return std::make_unique<PotionWrapper>(battle, battle->CreateScript<PotionScript>(*data), potion,
                                           potion->Owner());
}

std::unique_ptr<RelicWrapper> MakeRelicWrapper(const std::shared_ptr<BattleContext>& battle,
                                               const std::shared_ptr<Raid::Relic>& relic)
{
    SYS_ASSERT(battle != nullptr && relic != nullptr, "a relic script needs the battle context and the relic");
    if (!IsWritable(*relic))
        return nullptr;
    const auto data = relic->Data();
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    // The script's OnInit has already run inside the constructor by the time the wrapper is
    // returned.
    return std::make_unique<RelicWrapper>(battle, battle->CreateScript<RelicScript>(*data), relic);
}

} // namespace Raid
