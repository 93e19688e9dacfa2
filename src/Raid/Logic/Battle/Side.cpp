/*
 * Keeps one side's fighters in two lists, current members and newcomers, and answers queries over
 * them. A fighter passed to Add waits in _newbies until ProcessNewbies moves it to the end of
 * _members, while AddInternal puts it there at once. Readers pick a lazy sequence that follows the
 * live lists or a snapshot that doesn't, with or without newcomers. Code that changes the lists
 * calls Remark afterwards, and adding, merging and removing also set the dirty flag.
 */
#include "Raid/Logic/Battle/Side.h"

#include <atomic>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// These filters are plain functions so that Select and Collect can take them as pointers. Both
// check for null before calling one. A dead fighter still counts as present until it has left.
bool Everyone(const Fighter&) { return true; }
bool Present(const Fighter& f) { return !f.IsLeaved(); }
bool PresentAlive(const Fighter& f) { return !f.IsLeaved() && !f.IsDead(); }

// Shared by the sides of every world, which may step on threads of their own.
constinit std::atomic<std::uint64_t> listsMarks{0};

} // namespace

// fetch_add returns the old value, so the first mark handed out is 1 and 0 stays free. Relaxed
// order is enough because only the uniqueness of the number matters; no other data is published
// through it.
std::uint64_t Side::NextListsMark() noexcept { return listsMarks.fetch_add(1, std::memory_order_relaxed) + 1; }

// Reaches _members only; a newcomer has no index until it is merged. A negative or too large index
// gives null.
FighterPtr Side::operator[](std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _members.size())
        return nullptr;
    return _members[static_cast<std::size_t>(index)];
}

FighterSequence Side::Select(bool newbies, bool (*keep)(const Fighter&)) const
{
    // The lists are read at each step, so a fighter that joins while the sequence is walked is
    // still met; the side itself is held weakly.
    std::weak_ptr<const Side> weak = std::static_pointer_cast<const Side>(SharedFromThis());
    return FighterSequence([weak, newbies, keep]() -> FighterSequence::Step {
        // The cursor lives in the inner lambda, so each call of the outer one starts again from
        // the first member. With two members and one newcomer, at runs 0, 1, then 2 ends the first
        // list, and the walk goes on at index 0 of _newbies.
        return [weak, newbies, keep, list = 0, at = std::size_t{0}](FighterPtr& next) mutable {
            const auto side = weak.lock();
            if (!side)
                return false;
            for (;;) {
                const List& current = list == 0 ? side->_members : side->_newbies;
                if (at >= current.size()) {
                    if (list == 1 || !newbies)
                        return false;
                    list = 1;
                    at = 0;
                    continue;
                }
                const FighterPtr& fighter = current[at++];
                if (fighter && keep(*fighter)) {
                    next = fighter;
                    return true;
                }
            }
        };
    });
}

FighterSequence Side::Active() const { return Select(false, &Everyone); }
FighterSequence Side::ActivePresent() const { return Select(false, &Present); }
FighterSequence Side::ActivePresentAlive() const { return Select(false, &PresentAlive); }
FighterSequence Side::AllParticipants() const { return Select(true, &Everyone); }
FighterSequence Side::AllPresent() const { return Select(true, &Present); }
FighterSequence Side::AllPresentAlive() const { return Select(true, &PresentAlive); }

// Copies the matching fighters in the same order as Select, members first. The copy shares
// ownership, so a caller can change the side's lists while walking it.
Side::List Side::Collect(bool newbies, bool (*keep)(const Fighter&)) const
{
    List fighters;
    fighters.reserve(_members.size() + (newbies ? _newbies.size() : 0));
    for (const List* list : {&_members, &_newbies}) {
        if (list == &_newbies && !newbies)
            break;
        for (const auto& fighter : *list)
            if (fighter && keep(*fighter))
                fighters.push_back(fighter);
    }
    return fighters;
}

Side::List Side::ActivePresentNow() const { return Collect(false, &Present); }
Side::List Side::AllParticipantsNow() const { return Collect(true, &Everyone); }
Side::List Side::AllPresentNow() const { return Collect(true, &Present); }
Side::List Side::AllPresentAliveNow() const { return Collect(true, &PresentAlive); }

bool Side::HasPresent() const
{
    return AnyPresent([](const Fighter&) { return true; });
}

// Counts slots, not fighters now standing, and ignores newcomers. A creature with MaxMinions 3
// adds 4, itself included, or 3 if it disappears after summoning; a fighter without creature data
// adds 1.
std::int32_t Side::MembersCountMax() const
{
    std::int32_t count = 0;
    for (const auto& fighter : _members) {
        const auto* creature = Sys::CachedCast<const CreatureFighter*>(fighter.get());
        const auto data = creature ? creature->Data() : nullptr;
        if (data)
            count += data->MaxMinions + (data->IsDisappearAfterSummon ? 0 : 1);
        else
            count += 1;
    }
    return count;
}

void Side::Add(const FighterPtr& fighter)
{
    _newbies.push_back(fighter);
    Remark();
    IsDirty(true);
}

void Side::AddInternal(const FighterPtr& fighter)
{
    _members.push_back(fighter);
    Remark();
    IsDirty(true);
}

// Newcomers are appended in joining order, so [A, B] and [C] become [A, B, C] and existing indices
// stay valid. With nothing waiting, it returns before marking the side dirty.
void Side::ProcessNewbies()
{
    if (_newbies.empty())
        return;
    _members.insert(_members.end(), _newbies.begin(), _newbies.end());
    _newbies.clear();
    Remark();
    IsDirty(true);
}

void Side::Filter(const List& source, const Side::FighterFilter& filter, std::shared_ptr<List>& players,
                  std::shared_ptr<List>& creatures)
{
    for (const auto& fighter : source) {
        if (!fighter || (filter && !filter(*fighter)))
            continue;
        std::shared_ptr<List>* into = nullptr;
        if (Sys::CachedCast<const PlayerFighter*>(fighter.get()) != nullptr)
            into = &players;
        else if (Sys::CachedCast<const CreatureFighter*>(fighter.get()) != nullptr)
            into = &creatures;
        if (into == nullptr)
            continue;
        // A list is created on its first match, so a null pointer means that no fighter of that
        // kind passed. CalcMembers relies on this and tests only the pointers.
        if (!*into)
            *into = std::make_shared<List>();
        (*into)->push_back(fighter);
    }
}

std::pair<std::shared_ptr<Side::List>, std::shared_ptr<Side::List>> Side::FilterFighters(const Side::FighterFilter& filter) const
{
    std::shared_ptr<List> players;
    std::shared_ptr<List> creatures;
    Filter(_members, filter, players, creatures);
    Filter(_newbies, filter, players, creatures);
    return {players, creatures};
}

Side::ESideMember Side::CalcMembers(const Side::FighterFilter& filter) const
{
    const auto [players, creatures] = FilterFighters(filter);
    ESideMember result = ESideMember::None;
    if (players)
        result = result | ESideMember::Players;
    if (creatures)
        result = result | ESideMember::Creatures;
    return result;
}

std::shared_ptr<Side::List> Side::RemoveLeaved()
{
    std::shared_ptr<List> removed;
    for (List* list : {&_members, &_newbies}) {
        // Walking backwards keeps erase from shifting entries not yet visited. The result is
        // therefore reversed within each list: if A and C leave [A, B, C], it holds [C, A]. It
        // stays null when nobody has left.
        for (std::size_t i = list->size(); i-- > 0;) {
            const FighterPtr fighter = (*list)[i];
            if (!fighter || !fighter->IsLeaved())
                continue;
            if (!removed)
                removed = std::make_shared<List>();
            removed->push_back(fighter);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (removed) {
        Remark();
        IsDirty(true);
    }
    return removed;
}

void Side::DestroyFighters(List& list)
{
    // Destroying may reach back into the side; walk a copy and hold the fighters meanwhile.
    const List fighters = list;
    for (const auto& fighter : fighters)
        if (fighter)
            fighter->Destroy();
    list.clear();
    Remark();
}

void Side::OnDestroy()
{
    WorldObject::OnDestroy();
    DestroyFighters(_members);
    DestroyFighters(_newbies);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::Side, "Vorlenmark.Raid.Side")
{
    using Raid::Side;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_members", &Side::_members).NonPublic().SerializeField();
    t.Field("_newbies", &Side::_newbies).NonPublic().SerializeField();
}
