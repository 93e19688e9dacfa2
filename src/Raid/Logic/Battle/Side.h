#pragma once
// One of a battle's two sides: its fighters, the members in the order they became members and the
// newcomers that wait for the next merge, and the questions the battle's turn machine asks of them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid {

class Side : public Tidewell::WorldObject {
    SYS_OBJECT(Side)

public:
    // Which kinds of fighter a set holds.
    enum class ESideMember : std::uint8_t { None = 0, Players = 1, Creatures = 2 };
    using FighterFilter = std::function<bool(const Fighter&)>;
    using List = std::vector<FighterPtr>;

    explicit Side(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Side(Tidewell::IWorld& world) : WorldObject(world) {}

    // Members plus newcomers.
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_members.size() + _newbies.size()); }
    // The member at that position (newcomers are not indexed); none out of range.
    FighterPtr operator[](std::int32_t index) const;

    // Lazy sets in list order, members before newcomers.
    FighterSequence Active() const;
    FighterSequence ActivePresent() const;
    FighterSequence ActivePresentAlive() const;
    FighterSequence AllParticipants() const;
    FighterSequence AllPresent() const;
    FighterSequence AllPresentAlive() const;
    // What the lazy sets give when walked at once, as lists: the same fighters in the same order,
    // without the sequence's machinery (the turn machine asks these several times a step).
    List ActivePresentNow() const;
    List AllParticipantsNow() const;
    List AllPresentNow() const;
    List AllPresentAliveNow() const;
    // Whether AllPresent() gives any fighter.
    bool HasPresent() const;
    // Whether `pred` holds for some fighter of the members, then the newbies, present or not;
    // `pred` must leave the side's lists as they are. Plain loops: the lists hold a fighter or
    // two, where the library's unrolled search costs more than the walk.
    template <class P>
    bool AnyOf(P&& pred) const
    {
        const auto any = [&pred](const List& list) {
            for (const auto& fighter : list)
                if (fighter && pred(*fighter))
                    return true;
            return false;
        };
        return any(_members) || any(_newbies);
    }
    // The same for the fighters AllPresent() gives, taken in its order.
    template <class P>
    bool AnyPresent(P&& pred) const
    {
        return AnyOf([&pred](const Fighter& fighter) { return !fighter.IsLeaved() && pred(fighter); });
    }
    // Calls `f` with each fighter AllPresent() gives; `f` must leave the side's lists as they are.
    template <class F>
    void ForEachPresent(F&& f) const
    {
        // Two plain walks: a loop over the two lists costs more than the few fighters it visits.
        const auto walk = [&f](const List& list) {
            for (const auto& fighter : list)
                if (fighter && !fighter->IsLeaved())
                    f(fighter);
        };
        walk(_members);
        walk(_newbies);
    }
    // The places the members may need on screen: a creature counts its data's MaxMinions, plus 1
    // unless it disappears after summoning; any other fighter 1.
    std::int32_t MembersCountMax() const;

    // A newcomer until the next merge.
    void Add(const FighterPtr& fighter);
    void AddInternal(const FighterPtr& fighter);
    void ProcessNewbies();
    // Asked for every target check and every creature's battle look-up, over lists of a few:
    // written here so that the battle's search of its sides compares in place.
    // Two plain walks, as in AnyOf: a loop over the two lists costs more than the few it visits.
    bool Contains(const Fighter& fighter) const noexcept
    {
        const auto holds = [&fighter](const List& list) {
            for (const auto& each : list)
                if (each.get() == &fighter)
                    return true;
            return false;
        };
        return holds(_members) || holds(_newbies);
    }
    // The players and the creatures (members, then newcomers) that pass the filter (none passes
    // all); a list that would be empty is none.
    std::pair<std::shared_ptr<List>, std::shared_ptr<List>> FilterFighters(const FighterFilter& filter) const;
    static void Filter(const List& source, const FighterFilter& filter, std::shared_ptr<List>& players,
                       std::shared_ptr<List>& creatures);
    ESideMember CalcMembers(const FighterFilter& filter) const;
    // The fighters that have left, members first, each list from its end; none when nobody left.
    std::shared_ptr<List> RemoveLeaved();
    void DestroyFighters(List& list);

    const List& Members() const noexcept { return _members; }
    const List& Newbies() const noexcept { return _newbies; }
    // Which contents the two lists hold: taken anew, from a count all sides share, when the side is
    // made and at each change of either list by the side's own methods. Two equal marks of one
    // side are then the same fighters in the same places, so a reader may keep what it found in
    // the lists (and where) while the mark stays. A list written through the type's fields (a
    // document or packet read into the side) leaves the mark as it was.
    std::uint64_t ListsMark() const noexcept { return _listsMark; }

protected:
    void OnDestroy() override;

private:
    // The members (and, with `newbies`, the newcomers after them) that pass `keep`.
    FighterSequence Select(bool newbies, bool (*keep)(const Fighter&)) const;
    // What Select gives walked at once.
    List Collect(bool newbies, bool (*keep)(const Fighter&)) const;
    static std::uint64_t NextListsMark() noexcept;
    void Remark() noexcept { _listsMark = NextListsMark(); }

    List _members;
    List _newbies;
    std::uint64_t _listsMark = NextListsMark();
};

constexpr Side::ESideMember operator|(Side::ESideMember a, Side::ESideMember b) noexcept
{
    return static_cast<Side::ESideMember>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

} // namespace Raid
