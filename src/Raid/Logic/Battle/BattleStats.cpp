/*
 * The Add methods fold single battle events into running sums or per-key dictionaries and mark the
 * object dirty so the change is picked up. Damage dealt takes a detour through a small table that
 * ties a source's runtime type to a place in its dictionary. Create asks the registered maker
 * first and builds a plain BattleStats when there is none.
 */
#include "Raid/Logic/Battle/BattleStats.h"
#include "Raid/Logic/Battle/MakerSlot.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

template <class K>
void AddTo(Sys::Dictionary<K, std::int32_t>& counts, const K& key, std::int32_t amount)
{
    // A key seen for the first time starts at the amount itself, so three uses of one card go 1,
    // 2, 3. An existing sum wraps on overflow: 2147483647 plus 1 becomes -2147483648.
    if (std::int32_t* slot = counts.Find(key))
        *slot = Sys::WrappingAdd(*slot, amount);
    else
        counts.Add(key, amount);
}

} // namespace

BattleStats::BattleStats(Sys::Blank b) noexcept : WorldObject(b) {}

BattleStats::BattleStats(Tidewell::IWorld& world) : WorldObject(world) {}

void BattleStats::AddDamageDealt(const Tidewell::WorldObject* source, std::int32_t damage)
{
    if (source == nullptr)
        return;
    const Sys::TypeInfo& type = source->GetType();
    SourceSlot* remembered = nullptr;
    // Places are claimed from the front and are not given back here, so the first empty one proves
    // that the type has none yet. With six places, the first six types to deal damage get one
    // each; a seventh leaves the loop with remembered still null.
    for (SourceSlot& entry : _sourceSlots)
        if (entry.type == &type || entry.type == nullptr) {
            entry.type = &type;
            remembered = &entry;
            break;
        }
    if (remembered == nullptr) {
        // More kinds than places: looked up by name.
        AddTo(_damageDealtBySource, type.Name(), damage);
    } else if (std::int32_t* sum = _damageDealtBySource.FindFrom(type.Name(), remembered->slot)) {
        *sum = Sys::WrappingAdd(*sum, damage);
    } else {
        // No sum exists under this name yet, as on the first hit of a kind, so it starts at this
        // damage.
        _damageDealtBySource.Add(type.Name(), damage);
    }
    IsDirty(true);
}

void BattleStats::AddDamageReceived(std::int32_t actualDamage, std::int32_t passedDamage)
{
    _damageReceivedTotal = Sys::WrappingAdd(_damageReceivedTotal, actualDamage);
    _damageReceivedPassed = Sys::WrappingAdd(_damageReceivedPassed, passedDamage);
    IsDirty(true);
}

void BattleStats::AddHealReceived(std::int32_t healAmount)
{
    _healReceived = Sys::WrappingAdd(_healReceived, healAmount);
    IsDirty(true);
}

void BattleStats::AddCardUsed(const std::shared_ptr<Resources::Card>& card)
{
    AddTo(_cardsUsed, card, 1);
    IsDirty(true);
}

void BattleStats::AddPotionUsed(const std::shared_ptr<Resources::Potion>& potion)
{
    AddTo(_potionsUsed, potion, 1);
    IsDirty(true);
}

void BattleStats::AddResurrect(Common::Resources::ECurrency currency)
{
    AddTo(_resurrects, currency, 1);
    IsDirty(true);
}

BattleStats::Factory BattleStats::RegisterFactory(Factory factory) noexcept { return MakerSlot<Factory>().exchange(factory); }

std::shared_ptr<BattleStats> BattleStats::Create(Tidewell::IWorld& world)
{
    // The maker is read once into a local, so the pointer tested is the one called even if
    // RegisterFactory swaps it in between.
    if (const Factory maker = MakerSlot<Factory>().load())
        return maker(world);
    return Tidewell::MakeObject<BattleStats>(world);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::BattleStats, "Vorlenmark.Raid.BattleStats")
{
    using Raid::BattleStats;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    // _sourceSlots stays unregistered: it holds type pointers of the running process and fills
    // again as hits arrive.
    t.Field("_damageDealtBySource", &BattleStats::_damageDealtBySource).NonPublic().SerializeField();
    t.Field("_damageReceivedTotal", &BattleStats::_damageReceivedTotal).NonPublic().SerializeField();
    t.Field("_damageReceivedPassed", &BattleStats::_damageReceivedPassed).NonPublic().SerializeField();
    t.Field("_healReceived", &BattleStats::_healReceived).NonPublic().SerializeField();
    t.Field("_cardsUsed", &BattleStats::_cardsUsed).NonPublic().SerializeField();
    t.Field("_potionsUsed", &BattleStats::_potionsUsed).NonPublic().SerializeField();
    t.Field("_resurrects", &BattleStats::_resurrects).NonPublic().SerializeField();
}
