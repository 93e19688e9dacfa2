#pragma once
// The profile's acts and their dungeons. An act holds the dungeons opened so far (the entry first);
// a win opens the dungeon's nexters, and an act whose dungeons are all won unlocks the acts that
// follow it. A dungeon counts its runs and wins and remembers the best star reached, paying each
// star's rewards the first time it is reached. Registered "Vorlenmark.Meta.Act",
// "Vorlenmark.Meta.DungeonBase" and "Vorlenmark.Meta.Dungeon".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Meta/Logic/Resources/ActData.h"
#include "Platform/Tidewell/World/WorldObject.h"

namespace Meta {

class Act;

// The counters every dungeon of a profile has.
class DungeonBase : public Tidewell::WorldObject {
    SYS_OBJECT(DungeonBase)

public:
    virtual std::shared_ptr<Resources::Dungeon> BaseData() const = 0;

    bool IsCleared() const noexcept { return _wins >= 1; }
    std::int32_t Retries() const noexcept { return _retries; }
    std::int32_t Wins() const noexcept { return _wins; }
    std::uint32_t CreationStep() const noexcept { return _step; }
    std::uint32_t AutoRuns() const noexcept { return _autoRuns; }

    // One finished run: a win when the raid was cleared (leave kind Full).
    void Finish(Raid::ELeave type, bool isAuto);

protected:
    explicit DungeonBase(Sys::Blank b) noexcept : WorldObject(b), _retries(0), _wins(0), _step(0), _autoRuns(0) {}
    explicit DungeonBase(Tidewell::IWorld& world);

private:
    std::int32_t _retries = 0;
    std::int32_t _wins = 0;
    std::uint32_t _step = 0;
    std::uint32_t _autoRuns = 0;
};

class Dungeon final : public DungeonBase {
    SYS_OBJECT(Dungeon)

public:
    using EStars = Resources::ActDungeon::EStars;
    using StarReward = std::pair<EStars, Common::Resources::CurrencyReward>;

    explicit Dungeon(Sys::Blank b) noexcept : DungeonBase(b), _maxStar(EStars::One) {}
    Dungeon(Tidewell::IWorld& world, std::shared_ptr<Resources::ActDungeon> data, const std::shared_ptr<Act>& owner);

    std::shared_ptr<Resources::Dungeon> BaseData() const override { return _data; }
    const std::shared_ptr<Resources::ActDungeon>& Data() const noexcept { return _data; }
    EStars MaxStar() const noexcept { return _maxStar; }
    std::shared_ptr<Act> Owner() const { return _owner.lock(); }
    void SetOwner(const std::shared_ptr<Act>& owner);

    bool IsStarCompleted(EStars star) const noexcept { return _maxStar >= star; }
    // The stars a result would reach for the first time, ascending.
    std::vector<EStars> GetNewStars(EStars stars) const;
    // The rewards of those stars with their star; none when the data has no star list.
    std::optional<std::vector<StarReward>> GetRewards(EStars stars) const;
    // Records a result; the rewards it earned (none when the data has no star list).
    std::optional<std::vector<Common::Resources::CurrencyReward>> Finish(Raid::ELeave leaveType, const Raid::Statistics& stats);
    using DungeonBase::Finish;

private:
    EStars _maxStar = EStars::Zero;
    std::shared_ptr<Resources::ActDungeon> _data;
    std::weak_ptr<Act> _owner;
};

class Act final : public Tidewell::WorldObject {
    SYS_OBJECT(Act)

public:
    // Called with each act data that a cleared act unlocks.
    using UnlockActCallback = std::function<void(const std::shared_ptr<Resources::Act>&)>;

    explicit Act(Sys::Blank b) noexcept : WorldObject(b), _needShowTutorial(false) {}
    // Opens the entry dungeon.
    Act(Tidewell::IWorld& world, std::shared_ptr<Resources::Act> data);

    // After a load: gives every dungeon its owner and opens what data added since the save.
    void Initialize();

    const std::shared_ptr<Resources::Act>& Data() const noexcept { return _data; }
    const std::vector<std::shared_ptr<Dungeon>>& AllDungeons() const noexcept { return _dungeons; }
    std::vector<std::shared_ptr<Dungeon>> ActiveDungeons() const;
    std::vector<std::shared_ptr<Dungeon>> ClearedDungeons() const;
    bool IsCleared() const;
    bool NeedShowTutorial() const noexcept { return _needShowTutorial; }

    // Opens a dungeon unless the act holds it already (then no event).
    void AddDungeon(const std::shared_ptr<Resources::ActDungeon>& data);
    // The dungeon a raid in `data` runs in: one held already, or a nexter of a won dungeon, which
    // opens; none otherwise.
    std::shared_ptr<Dungeon> StartDungeon(const std::shared_ptr<Resources::ActDungeon>& data);
    std::shared_ptr<Dungeon> FindDungeon(const std::shared_ptr<Resources::ActDungeon>& data) const;
    // After a run: a won dungeon opens its nexters; a cleared act unlocks its next acts.
    void FinishDungeon(const std::shared_ptr<Dungeon>& dungeon, const UnlockActCallback& unlockActCallback);
    void FinishTutorial();

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<Resources::Act> _data;
    std::vector<std::shared_ptr<Dungeon>> _dungeons;
    bool _needShowTutorial = false;
};

} // namespace Meta
