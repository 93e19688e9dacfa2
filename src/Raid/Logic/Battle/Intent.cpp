/*
 * Picks a creature's next ability and resolves packed ability ids to the usages and entries behind
 * them. ChooseAbilityWithStreak gathers the default ids, blanks the disabled ones to NullAbility
 * and leaves the weighted pick to Draw. Set then stores an id and announces it, while OnApply
 * records a use, and the previous id and streak it keeps are what the next choice tests against.
 * Ids hold positions in the creature's lists and in the shared array, so they stay good only while
 * those positions do.
 */
#include "Raid/Logic/Battle/Intent.h"

#include <array>

#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/PlainNumber.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::CreatureAbilityEntry;
using Resources::CreatureAbilityUsage;
using Resources::EUsageType;

namespace {

// A usage's streak and weight are mostly plain numbers, read without the formula look-up: every
// creature turn asks them of each of its usages.
std::int32_t IntOf(FighterContext& context, const std::string& formula)
{
    std::int32_t plain = 0;
    // An int32 formula that ReadPlainNumber can read never reaches Eval; both ways must give the
    // same number, or a streak limit would depend on how it was written.
    return ReadPlainNumber(formula, plain) ? plain : context.Eval(formula).Int32();
}

float SingleOf(FighterContext& context, const std::string& formula)
{
    std::int32_t plain = 0;
    return ReadPlainNumber(formula, plain) ? static_cast<float>(plain) : context.Eval(formula).Single();
}

template <class T>
const T* At(const Sys::Array<T>& array, std::uint32_t index)
{
    // Turns an index past the end into null, so an id that no longer fits its list resolves to
    // nothing instead of reading outside the array.
    return index < array.Length() ? &array[index] : nullptr;
}

} // namespace

std::uint32_t Intent::MakeId(EUsageType type, std::uint32_t index, std::uint32_t indexSecondary) noexcept
{
    // A type of value 2, index 3 and secondary index 1 give 3 * 65536 + 1 * 256 + 2 = 196866;
    // TypeOf, IndexOf and IndexSecondaryOf take 2, 3 and 1 back out. The secondary index has 8
    // bits and the list index 16, so larger values do not fit the layout.
    return (indexSecondary << 8) | (static_cast<std::uint32_t>(type) & 255u) | (index << 16);
}

EUsageType Intent::TypeOf(std::uint32_t id) noexcept { return static_cast<EUsageType>(id & 255u); }

const CreatureAbilityUsage& Intent::DefaultUsage()
{
    // One object for the whole process: GetAbilityUsage returns it by reference and EntryOf hands
    // out the address of its Usage, so it has to outlive each caller.
    static const CreatureAbilityUsage none;
    return none;
}

// A blank intent starts with both ids at 0 in place of the header's NullAbility. 0 is itself a
// packed id (type value 0, index 0), so it does not read as "no ability".
Intent::Intent(Sys::Blank b) noexcept : WorldObject(b), _abilityId(0), _abilityIdPrev(0) {}

Intent::Intent(Tidewell::IWorld& world, std::shared_ptr<Resources::Creature> data, Shared abilitiesShared)
    : WorldObject(world), _data(std::move(data)), _abilitiesShared(std::move(abilitiesShared))
{
}

void Intent::Set(std::uint32_t abilityId)
{
    // The id is in place before the event goes out, so a listener that asks the intent sees the
    // new ability. The same id set twice is announced twice, and neither the streak nor the
    // previous id changes here.
    _abilityId = abilityId;
    IsDirty(true);
    if (Tidewell::IWorld* world = Tidewell::WorldToSend<CreatureIntentToggledEvent>(World())) {
        auto evt = Sys::MakeShared<CreatureIntentToggledEvent>(SharedFromThis());
        evt->AbilityId = abilityId;
        world->SendEvent(std::move(evt));
    }
}

void Intent::OnApply(std::uint32_t abilityId)
{
    // The counter goes up for NullAbility too, but the streak and the previous id stay: after A,
    // none, A the streak of A is 2, as if the empty use had not been there.
    _applyCounter = Sys::WrappingAdd(_applyCounter, 1);
    if (abilityId != NullAbility) {
        if (abilityId == _abilityIdPrev) {
            _streak = Sys::WrappingAdd(_streak, 1);
        } else {
            _abilityIdPrev = abilityId;
            _streak = 1;
        }
    }
    IsDirty(true);
}

std::uint32_t Intent::ChooseAbilityWithStreak(FighterContext& context) const
{
    // The default ids and their weights kept on the stack for the few a creature has: the intent
    // is chosen again after each of its turns.
    constexpr std::size_t inPlace = 16;
    // The size of the stack arrays below rests on this count: `add` writes without a bounds test,
    // so CountAbilities and EachAbility must agree on the number of ids for a type.
    const std::size_t count = CountAbilities(EUsageType::Default) + CountAbilities(EUsageType::DefaultShared);
    if (count == 0)
        return NullAbility;
    // More than 16 ids take the same steps on the heap. Both ways list the creature's own ids
    // first, then the shared ones, so the same random number picks the same ability.
    if (count > inPlace) {
        std::vector<std::uint32_t> ids = AbilitiesDefault();
        for (auto& id : ids)
            if (IsEntryDisabled(context, id))
                id = NullAbility;
        return ChooseAbility(context, std::move(ids));
    }
    std::array<std::uint32_t, inPlace> ids{};
    std::size_t filled = 0;
    const auto add = [&ids, &filled](std::uint32_t id) { ids[filled++] = id; };
    EachAbility(EUsageType::Default, add);
    EachAbility(EUsageType::DefaultShared, add);
    // A disabled id is blanked in place, not removed, so ids and weights keep matching positions.
    // Weights are read again in Draw for the ids that remain.
    for (std::size_t i = 0; i < filled; ++i)
        if (IsEntryDisabled(context, ids[i]))
            ids[i] = NullAbility;
    std::array<float, inPlace> weights{};
    return Draw(context, std::span(ids.data(), filled), std::span(weights.data(), filled));
}

std::uint32_t Intent::ChooseAbility(FighterContext& context, std::vector<std::uint32_t> ids) const
{
    // The ids come by value because Draw overwrites entries in them; the caller's own list stays
    // as it was.
    std::vector<float> weights(ids.size(), 0.0f);
    return Draw(context, ids, weights);
}

std::uint32_t Intent::Draw(FighterContext& context, std::span<std::uint32_t> ids, std::span<float> weights) const
{
    // Two passes: the first sums the weights, the second walks the running sum until it passes the
    // random number. Weights 2, blank and 3 give a total of 5; a number of 1.5 picks the first,
    // 2.0 or 4.9 the third. Both spans must have the same length.
    double total = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == NullAbility)
            continue;
        const CreatureAbilityUsage& usage = GetAbilityUsage(ids[i]);
        // Ids that carry no usage with an entry drop out here, among them the Appear types, which
        // GetAbilityUsage answers with DefaultUsage. ChooseAbility takes ids IsEntryDisabled has
        // not seen, so this test is needed for them.
        if (!usage.Usage) {
            ids[i] = NullAbility;
            continue;
        }
        weights[i] = SingleOf(context, usage.Weight);
        total += weights[i];
    }
    const auto owner = context.Owner();
    if (!owner || !owner->Random())
        throw Sys::InvalidOperationException("Intent has no generator");
    // Range is called even when the total is 0, which keeps the number of draws independent of how
    // many ids are disabled.
    const float r = Platform::MathUtils::RandomExtensions::Range(*owner->Random(), 0.0f, static_cast<float>(total));
    float running = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == NullAbility)
            continue;
        running += weights[i];
        // The comparison is strict, so an entry of weight 0 adds nothing to the running sum and
        // cannot be picked.
        if (r < running)
            return ids[i];
    }
    return NullAbility;
}

bool Intent::IsEntryDisabled(FighterContext& context, std::uint32_t abilityId) const
{
    // NullAbility and ids that point nowhere resolve to DefaultUsage, which has no entry, and so
    // count as disabled. The tests then run in order: condition, streak, weight; an empty
    // condition always passes.
    const CreatureAbilityUsage& usage = GetAbilityUsage(abilityId);
    if (!usage.Usage)
        return true;
    if (!usage.Usage->Condition.empty() && !context.Eval(usage.Usage->Condition).Bool())
        return true;
    if (IsStrikeExceeded(abilityId, IntOf(context, usage.Streak)))
        return true;
    return SingleOf(context, usage.Weight) <= 0.0f;
}

bool Intent::IsStrikeExceeded(std::uint32_t abilityId, std::int32_t entryStreak) const noexcept
{
    // With a limit of 2, an ability applied twice in a row is barred; once another one is applied,
    // the previous id differs and it is free again. A limit of 0 or less means no limit.
    return entryStreak > 0 && abilityId == _abilityIdPrev && _streak >= entryStreak;
}

std::size_t Intent::CountAbilities(EUsageType type) const noexcept
{
    // Without creature data the shared types count 0 as well, just as EachAbility then yields no
    // ids for them.
    if (!_data)
        return 0;
    switch (type) {
    case EUsageType::Appear: return _data->UseBefore.Length();
    case EUsageType::Default: return _data->UseByDefault.Length();
    case EUsageType::AppearShared:
    case EUsageType::DefaultShared: {
        std::size_t count = 0;
        for (const auto& shared : _abilitiesShared)
            if (shared)
                count += type == EUsageType::AppearShared ? shared->UseBefore.Length() : shared->UseByDefault.Length();
        return count;
    }
    }
    return 0;
}

template <class Add>
void Intent::EachAbility(EUsageType type, Add&& add) const
{
    if (!_data)
        return;
    switch (type) {
    case EUsageType::Appear:
        for (std::uint32_t i = 0; i < _data->UseBefore.Length(); ++i)
            add(MakeId(type, i));
        break;
    case EUsageType::Default:
        for (std::uint32_t i = 0; i < _data->UseByDefault.Length(); ++i)
            add(MakeId(type, i));
        break;
    case EUsageType::AppearShared:
    case EUsageType::DefaultShared:
        for (std::uint32_t i = 0; i < _abilitiesShared.Length(); ++i) {
            const auto& shared = _abilitiesShared[i];
            // An empty shared slot yields no ids but keeps its place: with slots (none, S) and two
            // usages in S, the ids carry index 1 with secondary 0 and 1. Renumbering here would
            // make the look-ups read the wrong slot.
            if (!shared)
                continue;
            const std::uint32_t count =
                type == EUsageType::AppearShared ? shared->UseBefore.Length() : shared->UseByDefault.Length();
            for (std::uint32_t j = 0; j < count; ++j)
                add(MakeId(type, i, j));
        }
        break;
    }
}

void Intent::AppendAbilities(EUsageType type, std::vector<std::uint32_t>& ids) const
{
    EachAbility(type, [&ids](std::uint32_t id) { ids.push_back(id); });
}

std::vector<std::uint32_t> Intent::GetAbilities(EUsageType type) const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(CountAbilities(type));
    AppendAbilities(type, ids);
    return ids;
}

std::vector<std::uint32_t> Intent::AbilitiesAppear() const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(CountAbilities(EUsageType::Appear) + CountAbilities(EUsageType::AppearShared));
    AppendAbilities(EUsageType::Appear, ids);
    AppendAbilities(EUsageType::AppearShared, ids);
    return ids;
}

std::vector<std::uint32_t> Intent::AbilitiesDefault() const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(CountAbilities(EUsageType::Default) + CountAbilities(EUsageType::DefaultShared));
    AppendAbilities(EUsageType::Default, ids);
    AppendAbilities(EUsageType::DefaultShared, ids);
    return ids;
}

std::vector<std::uint32_t> Intent::AbilitiesAll() const
{
    // This order puts the default ids first and differs from the order of the parts in
    // AbilitiesAppear only by what precedes them; callers see own abilities before shared ones in
    // each half.
    constexpr EUsageType order[] = {EUsageType::Default, EUsageType::DefaultShared, EUsageType::Appear,
                                    EUsageType::AppearShared};
    std::vector<std::uint32_t> ids;
    std::size_t count = 0;
    for (const EUsageType type : order)
        count += CountAbilities(type);
    ids.reserve(count);
    for (const EUsageType type : order)
        AppendAbilities(type, ids);
    return ids;
}

std::shared_ptr<CreatureAbilityEntry> Intent::GetAbilityEntry(std::uint32_t abilityId) const
{
    // Two kinds of "none" can come back: a null pointer, or a pointer to an empty shared pointer
    // as DefaultUsage gives. Both end as null here.
    const auto* entry = EntryOf(abilityId);
    return entry ? *entry : nullptr;
}

const CreatureAbilityEntry* Intent::PeekAbilityEntry() const noexcept
{
    // The raw pointer is owned by the data, so it is good only as long as the creature's data or
    // the shared ability holds the entry.
    const auto* entry = EntryOf(_abilityId);
    return entry ? entry->get() : nullptr;
}

const std::shared_ptr<CreatureAbilityEntry>* Intent::EntryOf(std::uint32_t abilityId) const noexcept
{
    if (abilityId == NullAbility)
        return nullptr;
    const EUsageType type = TypeOf(abilityId);
    switch (type) {
    case EUsageType::Appear:
    case EUsageType::Default:
        return _data ? _data->EntryAt(type, static_cast<std::int32_t>(IndexOf(abilityId))) : nullptr;
    case EUsageType::AppearShared: {
        const auto* shared = At(_abilitiesShared, IndexOf(abilityId));
        if (!shared || !*shared)
            return nullptr;
        return At((*shared)->UseBefore, IndexSecondaryOf(abilityId));
    }
    // Taking the address is sound because GetAbilitySharedUsage returns a reference into the
    // shared ability or to the static default, never to a temporary.
    case EUsageType::DefaultShared: return &GetAbilitySharedUsage(abilityId).Usage;
    }
    return nullptr;
}

const CreatureAbilityUsage& Intent::GetAbilityUsage(std::uint32_t abilityId) const
{
    if (abilityId == NullAbility)
        return DefaultUsage();
    switch (TypeOf(abilityId)) {
    case EUsageType::Default: {
        const auto* usage = _data ? At(_data->UseByDefault, IndexOf(abilityId)) : nullptr;
        return usage ? *usage : DefaultUsage();
    }
    case EUsageType::DefaultShared: return GetAbilitySharedUsage(abilityId);
    default: return DefaultUsage();
    }
}

const CreatureAbilityUsage& Intent::GetAbilitySharedUsage(std::uint32_t abilityId) const
{
    // The type is tested again because this method is public: an id of another type would have its
    // bits read as a shared slot and secondary index.
    if (abilityId == NullAbility || TypeOf(abilityId) != EUsageType::DefaultShared)
        return DefaultUsage();
    const auto* shared = At(_abilitiesShared, IndexOf(abilityId));
    if (!shared || !*shared)
        return DefaultUsage();
    const auto* usage = At((*shared)->UseByDefault, IndexSecondaryOf(abilityId));
    return usage ? *usage : DefaultUsage();
}

std::string Intent::GetAbilityName(std::uint32_t abilityId) const
{
    if (abilityId == NullAbility)
        return {};
    switch (TypeOf(abilityId)) {
    // Appear abilities have no name of their own in this look-up, so one is built from the
    // position: index 3 gives "Appear_3", shared slot 1 with secondary 0 gives "AppearShared_1_0".
    case EUsageType::Appear: return "Appear_" + std::to_string(IndexOf(abilityId));
    case EUsageType::AppearShared:
        return "AppearShared_" + std::to_string(IndexOf(abilityId)) + "_" + std::to_string(IndexSecondaryOf(abilityId));
    case EUsageType::Default:
    case EUsageType::DefaultShared: {
        const CreatureAbilityUsage& usage = GetAbilityUsage(abilityId);
        return usage.Usage ? usage.Name : std::string();
    }
    }
    return {};
}

std::uint32_t Intent::FindAbility(const std::string& name) const
{
    // Searches the default abilities only, the creature's own before the shared; where two have
    // the same name the first wins. The built Appear names are not found here.
    for (std::uint32_t id : AbilitiesDefault())
        if (GetAbilityName(id) == name)
            return id;
    return NullAbility;
}

void Intent::AddSharedAbility(const std::shared_ptr<Resources::CreatureSharedAbility>& ability)
{
    // The array has a fixed length, so a longer one is filled and swapped in. The new ability goes
    // last, which keeps the slot index inside existing ids valid; putting it elsewhere would
    // redirect them.
    Shared grown(_abilitiesShared.Length() + 1);
    std::copy(_abilitiesShared.begin(), _abilitiesShared.end(), grown.begin());
    grown[grown.Length() - 1] = ability;
    _abilitiesShared = std::move(grown);
    IsDirty(true);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::Intent, "Vorlenmark.Raid.Intent")
{
    using Raid::Intent;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    // The choice state is serialised together with the shared abilities, since the stored ids are
    // positions in that array and in the data, and the streak has meaning only beside
    // _abilityIdPrev.
    t.Field("_data", &Intent::_data).NonPublic().SerializeField();
    t.Field("_abilityId", &Intent::_abilityId).NonPublic().SerializeField();
    t.Field("_abilityIdPrev", &Intent::_abilityIdPrev).NonPublic().SerializeField();
    t.Field("_streak", &Intent::_streak).NonPublic().SerializeField();
    t.Field("_applyCounter", &Intent::_applyCounter).NonPublic().SerializeField();
    t.Field("_abilitiesShared", &Intent::_abilitiesShared).NonPublic().SerializeField();
}
