/*
 * Opens an act's dungeons one after another along the links in the act data, counts their runs and
 * pays each star's rewards once. AddDungeon keeps the held list free of duplicates and announces
 * an opening with an event. Whether a dungeon or act is cleared is worked out from the win
 * counters, so a run has to be counted through DungeonBase::Finish before FinishDungeon can open
 * what follows.
 */
#include "Meta/Logic/Root/Acts.h"

#include <algorithm>

#include "Meta/Logic/Root/MetaEvents.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::DungeonBase, "Vorlenmark.Meta.DungeonBase")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>().Abstract();
    t.Field("_retries", &Meta::DungeonBase::_retries).NonPublic().SerializeField();
    t.Field("_wins", &Meta::DungeonBase::_wins).NonPublic().SerializeField();
    t.Field("_step", &Meta::DungeonBase::_step).NonPublic().SerializeField();
    t.Field("_autoRuns", &Meta::DungeonBase::_autoRuns).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::Dungeon, "Vorlenmark.Meta.Dungeon")
{
    t.Module("Meta.Logic").Base<Meta::DungeonBase>();
    t.Field("_maxStar", &Meta::Dungeon::_maxStar).NonPublic().SerializeField();
    t.Field("_data", &Meta::Dungeon::_data).NonPublic().SerializeField();
    t.Field("_owner", &Meta::Dungeon::_owner).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::Act, "Vorlenmark.Meta.Act")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_data", &Meta::Act::_data).NonPublic().SerializeField();
    t.Field("_dungeons", &Meta::Act::_dungeons).NonPublic().SerializeField();
    t.Field("_needShowTutorial", &Meta::Act::_needShowTutorial).NonPublic().SerializeField();
}

namespace Meta {

using EStars = Resources::ActDungeon::EStars;

DungeonBase::DungeonBase(Tidewell::IWorld& world) : WorldObject(world), _step(world.Step()) {}

// _retries counts every finished run, wins included: an automatic Full run followed by a manual
// one that is not Full leaves _retries 2, _wins 1 and _autoRuns 1.
void DungeonBase::Finish(Raid::ELeave type, bool isAuto)
{
    ++_retries;
    if (type == Raid::ELeave::Full)
        ++_wins;
    if (isAuto)
        ++_autoRuns;
    IsDirty(true);
}

Dungeon::Dungeon(Tidewell::IWorld& world, std::shared_ptr<Resources::ActDungeon> data, const std::shared_ptr<Act>& owner)
    : DungeonBase(world), _data(std::move(data)), _owner(owner)
{
}

void Dungeon::SetOwner(const std::shared_ptr<Act>& owner)
{
    // Initialize calls this for every held dungeon, so an unchanged owner must not mark it dirty.
    if (_owner.lock() == owner)
        return;
    _owner = owner;
    IsDirty(true);
}

std::vector<EStars> Dungeon::GetNewStars(EStars stars) const
{
    std::vector<EStars> result;
    if (stars == EStars::Zero || _maxStar >= stars)
        return result;
    // _maxStar is the highest star already reached, so the new ones start one above it: with
    // _maxStar 1 and a result of 3 the list is 2 and 3. Stepping by one relies on consecutive enum
    // values.
    for (auto star = static_cast<std::int32_t>(_maxStar) + 1; star <= static_cast<std::int32_t>(stars); ++star)
        result.push_back(static_cast<EStars>(star));
    return result;
}

std::optional<std::vector<Dungeon::StarReward>> Dungeon::GetRewards(EStars stars) const
{
    const auto newStars = GetNewStars(stars);
    // nullopt means no new star, no data or no star list; an empty vector means that new stars
    // were reached but carry no rewards.
    if (newStars.empty() || !_data || _data->Stars.empty())
        return std::nullopt;
    std::vector<StarReward> rewards;
    for (const auto star : newStars)
        for (auto& reward : _data->GetRewardsByStar(star))
            rewards.emplace_back(star, std::move(reward));
    return rewards;
}

std::optional<std::vector<Common::Resources::CurrencyReward>> Dungeon::Finish(Raid::ELeave leaveType,
                                                                              const Raid::Statistics& stats)
{
    const auto stars = _data ? _data->CalculateStars(leaveType, stats) : EStars::Zero;
    std::optional<std::vector<Common::Resources::CurrencyReward>> result;
    // Rewards are worked out before _maxStar is raised, because GetNewStars compares with the old
    // value; raised first, no star would count as new. The run and win counters are left to the
    // base overload.
    if (const auto rewards = GetRewards(stars)) {
        result.emplace();
        for (const auto& [star, reward] : *rewards)
            result->push_back(reward);
    }
    // Raised even when no rewards came back, and not lowered by a worse result.
    if (stars > _maxStar) {
        _maxStar = stars;
        IsDirty(true);
    }
    return result;
}

Act::Act(Tidewell::IWorld& world, std::shared_ptr<Resources::Act> data) : WorldObject(world), _data(std::move(data))
{
    if (_data && _data->HasTutorial) {
        _needShowTutorial = true;
        IsDirty(true);
    }
    Initialize();
    if (_data)
        AddDungeon(_data->Entry);
}

void Act::Initialize()
{
    const auto self = std::static_pointer_cast<Act>(SharedFromThis());
    for (const auto& dungeon : _dungeons)
        if (dungeon)
            dungeon->SetOwner(self);
    // Collected first and opened afterwards, because AddDungeon appends to _dungeons, which would
    // invalidate the iterators of the loop. Two won dungeons may collect the same nexter;
    // AddDungeon skips the second.
    std::vector<std::shared_ptr<Resources::ActDungeon>> missing;
    for (const auto& dungeon : _dungeons) {
        if (!dungeon || !dungeon->IsCleared() || !dungeon->Data())
            continue;
        for (const auto& nexter : dungeon->Data()->Nexters)
            if (nexter && !FindDungeon(nexter)) {
                missing.push_back(nexter);
                break;
            }
    }
    for (const auto& data : missing)
        AddDungeon(data);
}

std::vector<std::shared_ptr<Dungeon>> Act::ActiveDungeons() const
{
    std::vector<std::shared_ptr<Dungeon>> result;
    for (const auto& dungeon : _dungeons)
        if (dungeon && !dungeon->IsCleared())
            result.push_back(dungeon);
    return result;
}

std::vector<std::shared_ptr<Dungeon>> Act::ClearedDungeons() const
{
    std::vector<std::shared_ptr<Dungeon>> result;
    for (const auto& dungeon : _dungeons)
        if (dungeon && dungeon->IsCleared())
            result.push_back(dungeon);
    return result;
}

// Null entries are ignored, and an act without dungeons counts as cleared.
bool Act::IsCleared() const { return ActiveDungeons().empty(); }

std::shared_ptr<Dungeon> Act::FindDungeon(const std::shared_ptr<Resources::ActDungeon>& data) const
{
    for (const auto& dungeon : _dungeons)
        if (dungeon && dungeon->Data() == data)
            return dungeon;
    return nullptr;
}

void Act::AddDungeon(const std::shared_ptr<Resources::ActDungeon>& data)
{
    if (FindDungeon(data))
        return;
    _dungeons.push_back(Tidewell::MakeObject<Dungeon>(*World(), data, std::static_pointer_cast<Act>(SharedFromThis())));
    IsDirty(true);
    // Sent after the dungeon is in the list, so that a receiver looking it up finds it.
    auto evt = Sys::MakeShared<DungeonOpenedEvent>();
    evt->Target = SharedFromThis();
    evt->Dungeon = data;
    World()->SendEvent(evt);
}

std::shared_ptr<Dungeon> Act::StartDungeon(const std::shared_ptr<Resources::ActDungeon>& data)
{
    if (auto held = FindDungeon(data))
        return held;
    const auto parentData = _data ? _data->FindDungeonParent(data.get()) : nullptr;
    if (!parentData)
        return nullptr;
    const auto parent = FindDungeon(parentData);
    if (!parent || !parent->IsCleared())
        return nullptr;
    AddDungeon(data);
    // FindDungeon found nothing for this data above, so AddDungeon has appended a new entry.
    return _dungeons.back();
}

void Act::FinishDungeon(const std::shared_ptr<Dungeon>& dungeon, const UnlockActCallback& unlockActCallback)
{
    if (!dungeon || !dungeon->IsCleared() || !dungeon->Data() || dungeon->Data()->Nexters.empty())
        return;
    for (const auto& nexter : dungeon->Data()->Nexters)
        if (nexter && !FindDungeon(nexter))
            AddDungeon(nexter);
    // A nexter opened just above has no wins, so IsCleared stays false until it is won too. Later
    // finishes that get this far run the callback again, so it must cope with acts it was already
    // given.
    if (unlockActCallback && IsCleared() && _data)
        for (const auto& next : _data->NextActs)
            unlockActCallback(next);
}

void Act::FinishTutorial()
{
    _needShowTutorial = false;
    IsDirty(true);
}

void Act::OnDestroy()
{
    WorldObject::OnDestroy();
    // The dungeons are world objects created by this act, so they are destroyed along with it.
    for (const auto& dungeon : _dungeons)
        if (dungeon)
            dungeon->Destroy();
}

} // namespace Meta
