/*
 * Drives a random but repeatable test world and registers its types for reflection. Stage hooks
 * Act to ActCommand when it is built; Act seeds one Draw from the command and passes it by
 * reference through every helper, so the order of the draws is part of the result. Fill writes an
 * item's value fields, while _child and _link are set by Act itself. Act calls MakeDirty on the
 * existing objects it alters, and an item that leaves both _items and _byKey is also taken out of
 * the weak references of the others. The tables at the end name the fields of each type.
 */
#include "ReplicationTypes.h"

#include <algorithm>
#include <utility>

#include "Platform/Tidewell/World/IWorld.h"

namespace Replication {

namespace {

// The handler's own generator: SplitMix64, so that a command's changes depend on its seed alone.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : _state(seed) {}
    // Advances the state by a fixed odd step, mixes it, and returns bits 16 to 47 of the mixed
    // value. The arithmetic is unsigned, so its overflow wraps in a defined way and gives the same
    // numbers on each platform.
    std::uint32_t Next()
    {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without advancing the state, so such a
    // call does not shift the later draws.
    std::int32_t Below(std::int32_t n) { return n <= 0 ? 0 : static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(n)); }
    // Costs one draw; Chance(35) is true for the results 0 to 34.
    bool Chance(std::int32_t percent) { return Below(100) < percent; }
    // Quarters travel exactly through half floats.
    float Quarter() { return static_cast<float>(Below(257) - 128) * 0.25f; }
    // The length is drawn before the letters and runs from 0 to maxLength inclusive, so an empty
    // text is a normal result.
    std::string Text(std::int32_t maxLength)
    {
        std::string text(static_cast<std::size_t>(Below(maxLength + 1)), 'a');
        for (char& c : text)
            c = static_cast<char>('a' + Below(26));
        return text;
    }

private:
    // Passing a Draw by value would copy this, and caller and callee would then draw the same
    // numbers; the helpers take it by reference for that reason.
    std::uint64_t _state;
};

// Null, a plain Note and a LongNote are equally likely cases. Each call makes a new object, so no
// two fields share a note, and a LongNote comes back through the base pointer with Level left at
// 0.
std::shared_ptr<Note> MakeNote(Draw& draw)
{
    switch (draw.Below(3)) {
    case 0: return nullptr;
    case 1: {
        auto note = Sys::MakeShared<Note>();
        note->Text = draw.Text(6);
        note->Level = draw.Below(100);
        return note;
    }
    default: {
        auto note = Sys::MakeShared<LongNote>();
        note->Text = draw.Text(6);
        note->Pages = {draw.Below(9), draw.Below(9)};
        return note;
    }
    }
}

// Draws the count first, 0 to maxCount inclusive, then the elements from front to back. T must be
// default constructible and cannot be bool, because the elements of std::vector<bool> do not bind
// to T&.
template <class T, class F>
std::vector<T> ListOf(Draw& draw, std::int32_t maxCount, F&& make)
{
    std::vector<T> list(static_cast<std::size_t>(draw.Below(maxCount + 1)));
    for (T& element : list)
        element = make();
    return list;
}

// Every field of the item, or (partly) a random half of them.
void Fill(Item& item, Draw& draw, const std::vector<std::shared_ptr<Item>>& peers, bool partly)
{
    std::int32_t field = 0;
    // Decides whether the next field is written. With partly false the || stops before Chance, so
    // a full fill spends no draws on picking; with partly true each field costs one draw and is
    // written in 35 of 100 cases.
    auto pick = [&] {
        ++field;
        return !partly || draw.Chance(35);
    };
    if (pick()) item._flag = draw.Chance(50);
    if (pick()) item._byte = static_cast<std::uint8_t>(draw.Below(256));
    // Covers the whole signed range: 0 becomes -32768 and 65535 becomes 32767.
    if (pick()) item._short = static_cast<std::int16_t>(draw.Below(65536) - 32768);
    if (pick()) item._ushort = static_cast<std::uint16_t>(draw.Below(65536));
    if (pick()) item._int = static_cast<std::int32_t>(draw.Next());
    if (pick()) item._uint = draw.Next();
    if (pick()) item._long = (static_cast<std::int64_t>(draw.Next()) << 32) - draw.Next();
    if (pick()) item._ulong = (static_cast<std::uint64_t>(draw.Next()) << 32) | draw.Next();
    if (pick()) item._half = draw.Quarter();
    // Quarter() steps by 0.25 within -32 to 32, so this steps by 1/32 within -4 to 4. For example
    // 30.75 / 8 = 3.84375, six digits, which survives seven-digit text unchanged.
    if (pick()) item._exact = draw.Quarter() / 8.0f; // the JSON form writes floats in 7 digits
    // The steps here are 1/1024, at most ten decimals: 31.75 / 256 = 0.1240234375.
    if (pick()) item._double = draw.Quarter() / 256.0; // and doubles in 15
    if (pick()) item._text = draw.Text(12);
    if (pick()) item._shade = static_cast<EShade>(draw.Below(3));
    // High is 200, which needs the unsigned byte of ETier; taken as a signed byte it would turn
    // into -56.
    if (pick()) item._tier = draw.Chance(50) ? ETier::High : ETier::Low;
    if (pick()) {
        std::array<std::uint8_t, 16> bytes{};
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(draw.Below(256));
        // The sixteen bytes are drawn before this choice, so a default Guid uses up as many
        // numbers as a random one.
        item._guid = draw.Chance(20) ? Sys::Guid() : Sys::Guid(bytes);
    }
    if (pick()) item._time = Sys::DateTime(630822816000000000LL + draw.Below(1000000) * 10000000LL, Sys::DateTimeKind::Utc);
    if (pick()) item._position = Sys::Vector3{draw.Quarter(), draw.Quarter(), draw.Quarter()};
    if (pick()) item._rotation = Sys::Quaternion{draw.Quarter(), draw.Quarter(), draw.Quarter(), draw.Quarter()};
    if (pick()) item._cell = Sys::Vector2Int{draw.Below(100) - 50, draw.Below(100)};
    if (pick()) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(draw.Below(9)));
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(draw.Below(256));
        // A new const buffer is built for each change; the bytes of the earlier one are not
        // written to.
        item._bytes = Tidewell::Binary::SerializableByteSpan(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
    }
    if (pick()) item._spot = Spot{draw.Below(1000), draw.Quarter()};
    if (pick()) item._gold = draw.Below(100000);
    if (pick()) item._share = draw.Quarter();
    // The cast widens before the multiplication. The largest result, 4294967295 * 3 = 12884901885,
    // would wrap in 32 bits.
    if (pick()) item._total = static_cast<std::int64_t>(draw.Next()) * 3;
    if (pick()) item._note = MakeNote(draw);
    // Items share the tokens of the fixed pool instead of making their own, so FindToken can
    // resolve each GUID that is used here. The bound 3 has to match the number of tokens that
    // Tokens() builds.
    if (pick()) item._token = draw.Chance(25) ? nullptr : Tokens()[static_cast<std::size_t>(draw.Below(3))];
    if (pick()) item._marks = ListOf<std::int32_t>(draw, 6, [&] { return draw.Below(1000) - 500; });
    if (pick()) item._words = ListOf<std::string>(draw, 4, [&] { return draw.Text(5); });
    if (pick()) item._shades = ListOf<EShade>(draw, 4, [&] { return static_cast<EShade>(draw.Below(3)); });
    if (pick()) item._spots = ListOf<Spot>(draw, 3, [&] { return Spot{draw.Below(50), draw.Quarter()}; });
    if (pick())
        item._anything = ListOf<Sys::Box>(draw, 4, [&]() -> Sys::Box {
            // The static type of each argument picks the boxed type, so the casts matter: without
            // them case 4 would box a float like case 5, and case 6 an int like case 0.
            switch (draw.Below(8)) {
            case 0: return Sys::Box::From(draw.Below(1000));
            case 1: return Sys::Box::From(draw.Text(4));
            case 2: return Sys::Box::From(Spot{draw.Below(9), draw.Quarter()});
            case 3: return Sys::Box::From(draw.Chance(50));
            case 4: return Sys::Box::From(static_cast<double>(draw.Quarter()));
            case 5: return Sys::Box::From(draw.Quarter());
            case 6: return Sys::Box::From(static_cast<char16_t>('a' + draw.Below(26)));
            default: return Sys::Box::From(Sys::DateTime(630822816000000000LL + draw.Below(1000) * 10000000LL, Sys::DateTimeKind::Utc));
            }
        });
    if (pick())
        item._notes = ListOf<std::shared_ptr<Note>>(draw, 3, [&] {
            // A LongNote drawn here is replaced by a Note with default fields. Its text and pages
            // have still been drawn, so the numbers that follow are the same as if it had been
            // kept.
            auto note = MakeNote(draw);
            // The writers refuse a subclass record in a list of its base class: neither form
            // could name the element's class.
            if (note && &note->GetType() != &Sys::TypeOf<Note>())
                note = Sys::MakeShared<Note>();
            return note;
        });
    if (pick()) {
        item._rows = ListOf<std::vector<std::int32_t>>(draw, 3, [&] {
            return ListOf<std::int32_t>(draw, 3, [&] { return draw.Below(10); });
        });
    }
    if (pick() && kDeeplyNestedContainersRoundTrip)
        item._deep = ListOf<std::vector<std::vector<std::int32_t>>>(draw, 2, [&] {
            return ListOf<std::vector<std::int32_t>>(draw, 2, [&] {
                return ListOf<std::int32_t>(draw, 2, [&] { return draw.Below(5); });
            });
        });
    // pick() stands first, so its draw is spent even when there are no peers. A new item is filled
    // before it joins the list and cannot pick itself, but a mutated one can, and the same peer
    // may occur twice.
    if (pick() && !peers.empty())
        item._peers = ListOf<std::weak_ptr<Item>>(draw, 3, [&] {
            return std::weak_ptr<Item>(peers[static_cast<std::size_t>(draw.Below(static_cast<std::int32_t>(peers.size())))]);
        });
    // The array is replaced, not resized: one to three slots, so never empty, whereas _golds below
    // may have length zero.
    if (pick()) {
        item._slots = Sys::Array<std::int32_t>(static_cast<std::size_t>(1 + draw.Below(3)));
        for (std::size_t i = 0; i < item._slots.Length(); ++i)
            item._slots[i] = draw.Below(100);
    }
    if (pick()) {
        item._golds = Sys::Array<Platform::Logic::PInt>(static_cast<std::size_t>(draw.Below(3)));
        for (std::size_t i = 0; i < item._golds.Length(); ++i)
            item._golds[i] = draw.Below(100);
    }
    // Sets and dictionaries change in place, so that removals leave the gaps a new entry fills:
    // their enumeration order is part of what travels.
    if (pick()) {
        // Up to three adds, then up to two removals from the same range 0 to 19. Unlike the lists
        // above, what earlier fills put in stays, so the set builds up over an item's life.
        for (std::int32_t i = draw.Below(4); i > 0; --i)
            item._ids.Add(draw.Below(20));
        for (std::int32_t i = draw.Below(3); i > 0; --i)
            item._ids.Remove(draw.Below(20));
    }
    if (pick()) {
        item._names.Add(draw.Text(3));
        if (draw.Chance(40))
            item._names.Remove(draw.Text(1));
    }
    // Only ten keys are possible, so over several fills Set also overwrites existing entries and
    // Remove finds something to take.
    if (pick()) {
        item._labels.Set(draw.Below(10), draw.Text(4));
        if (draw.Chance(40))
            item._labels.Remove(draw.Below(10));
    }
    if (pick()) {
        item._groups.Set(draw.Text(2), ListOf<std::int32_t>(draw, 3, [&] { return draw.Below(10); }));
        if (draw.Chance(30))
            item._groups.Remove(draw.Text(1));
    }
    (void)field;
}

// The count must be above zero: for an empty list this returns 0, which is no valid index. Callers
// check the size first.
std::size_t IndexOf(Draw& draw, std::size_t count)
{
    return static_cast<std::size_t>(draw.Below(static_cast<std::int32_t>(count)));
}

} // namespace

SYS_DEFINE_TYPE_OF(EShade, "Replication.EShade")
{
    t.Module("Replication").Member("Dark", EShade::Dark).Member("Mid", EShade::Mid).Member("Light", EShade::Light);
}

SYS_DEFINE_TYPE_OF(ETier, "Replication.ETier")
{
    t.Module("Replication").Member("Low", ETier::Low).Member("High", ETier::High);
}

// Built once, on the first call, and kept for the life of the program, so the pointers and the
// returned reference stay the same for all callers.
const std::vector<std::shared_ptr<Token>>& Tokens()
{
    static const std::vector<std::shared_ptr<Token>> tokens = [] {
        std::vector<std::shared_ptr<Token>> list;
        for (std::uint8_t i = 1; i <= 3; ++i) {
            auto token = Sys::MakeShared<Token>();
            // The counter goes into both the first and the last part, which makes the three GUIDs
            // distinct and equal from run to run. 0x70000000 + 3 still fits a signed 32-bit
            // integer.
            token->SetGuid(Sys::Guid(0x70000000 + i, 1, 2, 3, 4, 5, 6, 7, 8, 9, i));
            list.push_back(std::move(token));
        }
        return list;
    }();
    return tokens;
}

// Returns null for a GUID outside the pool.
std::shared_ptr<Platform::Logic::Resources::Resource> FindToken(const Sys::Guid& guid)
{
    for (const auto& token : Tokens())
        if (token->Guid() == guid)
            return token;
    return nullptr;
}

// The handler captures this, so the stage has to stay alive at its address for as long as the
// world may call it. The constructor that takes Sys::Blank registers nothing.
Stage::Stage(Tidewell::IWorld& world) : WorldRootObject(world)
{
    world.RegisterCommand<ActCommand>(
        [this](std::uint32_t, std::uint32_t, const std::shared_ptr<ActCommand>& cmd) { return Act(*cmd); });
}

const Sys::TypeInfo* Stage::EventsParentType() const { return &Sys::TypeOf<PulseEvent>(); }

// Returns false when the operation is unknown or the stage has too few items for it, and in those
// cases no item and no holder has been changed. The outcome depends on the seed and on the present
// contents and order of _items, so two worlds agree only if they start from the same state.
bool Stage::Act(const ActCommand& cmd)
{
    Draw draw(cmd.Seed);
    Tidewell::IWorld& world = *World();
    // Makes a filled item that is in no holder yet; the caller adds it. The child owns nothing in
    // return: its _link to the parent is weak, as a shared pointer there would form a cycle that
    // never frees either. A child is not put into _items, so it is never drawn as a peer.
    auto spawn = [&] {
        auto item = Tidewell::MakeObject<Item>(world);
        Fill(*item, draw, _items, false);
        if (draw.Chance(35)) {
            item->_child = Tidewell::MakeObject<Item>(world);
            Fill(*item->_child, draw, _items, false);
            item->_child->_link = item;
        }
        return item;
    };
    // An item that ends its life is let go of by every weak reference to it, and their holders are
    // marked, as game code does. Left alone, such a reference would still be written as the item
    // while this step's change set holds it, and the snapshot would stay behind the object once it
    // is gone (a late joiner's checksum would then differ).
    auto touchReferrers = [&](const std::shared_ptr<Item>& gone) {
        // Accepts null, so that callers can pass _child unchecked, and marks the holder only if
        // something was removed.
        auto touch = [&](const std::shared_ptr<Item>& holder) {
            if (!holder)
                return;
            bool refers = false;
            // The item must still be owned by someone here: once it has expired, lock() gives null
            // and the reference would not be recognised.
            if (holder->_link.lock() == gone) {
                holder->_link.reset();
                refers = true;
            }
            const auto end = std::remove_if(holder->_peers.begin(), holder->_peers.end(),
                                            [&](const std::weak_ptr<Item>& peer) { return peer.lock() == gone; });
            // Has to be read before the erase, which invalidates the iterator and shortens the
            // list.
            refers = refers || end != holder->_peers.end();
            holder->_peers.erase(end, holder->_peers.end());
            if (refers)
                holder->MakeDirty();
        };
        // One level of children is enough, since spawn gives a child to a top-level item only and
        // MoveChild passes it between members of _items.
        for (const auto& item : _items) {
            touch(item);
            touch(item->_child);
        }
        // Reaches items that Drop took out of the list but that are still keyed. An item in both
        // holders is visited twice; the second visit finds nothing left and does not mark it
        // again.
        for (const auto& [key, item] : _byKey) {
            touch(item);
            touch(item->_child);
        }
        // The item has already left both holders, so the loops above miss its child, whose _link
        // may still name it.
        touch(gone->_child);
    };
    // Takes the item out of every holder, marking each holder that changed.
    auto release = [&](const std::shared_ptr<Item>& gone) {
        _items.erase(std::remove(_items.begin(), _items.end(), gone), _items.end());
        // Keys are collected first so that the table is not changed while it is being enumerated.
        std::vector<std::int32_t> keys;
        for (const auto& [key, held] : _byKey)
            if (held == gone)
                keys.push_back(key);
        for (const std::int32_t key : keys)
            _byKey.Remove(key);
        for (const auto& holder : _items) {
            if (holder->_child == gone) {
                holder->_child.reset();
                holder->MakeDirty();
            }
        }
        touchReferrers(gone);
        MakeDirty();
    };
    const bool any = !_items.empty();
    switch (cmd.Op) {
    case Spawn: {
        auto item = spawn();
        _items.push_back(item);
        // The counter moves only when an item is keyed, and it never goes back, so a key is not
        // used again after its entry is removed.
        if (draw.Chance(25))
            _byKey.Set(_counter++, item);
        MakeDirty();
        return true;
    }
    case Mutate:
        if (!any)
            return false;
        // One or two rounds; both may hit the same item. Fill does not touch _items, so the
        // reference to the element stays valid.
        for (std::int32_t n = 1 + draw.Below(2); n > 0; --n) {
            const auto& item = _items[IndexOf(draw, _items.size())];
            Fill(*item, draw, _items, true);
            item->MakeDirty();
            if (item->_child && draw.Chance(50)) {
                Fill(*item->_child, draw, _items, true);
                item->_child->MakeDirty();
            }
        }
        return true;
    case Destroy: {
        if (!any)
            return false;
        // A copy, not a reference: release erases the list element, and this pointer keeps the
        // item alive while weak references are compared with it.
        const std::shared_ptr<Item> gone = _items[IndexOf(draw, _items.size())];
        gone->Destroy();
        release(gone);
        return true;
    }
    case Drop: {
        if (!any)
            return false;
        // Out of the list without Destroy: it lives on while the keyed table holds it.
        const auto at = _items.begin() + static_cast<std::ptrdiff_t>(IndexOf(draw, _items.size()));
        const std::shared_ptr<Item> gone = *at;
        _items.erase(at);
        bool kept = false;
        for (const auto& [key, item] : _byKey)
            kept = kept || item == gone;
        // An item that is still keyed remains part of the stage, so references to it stay as they
        // are.
        if (!kept)
            touchReferrers(gone);
        MakeDirty();
        return true;
    }
    case MoveChild: {
        if (_items.size() < 2)
            return false;
        const auto& from = _items[IndexOf(draw, _items.size())];
        const auto& to = _items[IndexOf(draw, _items.size())];
        // The two picks are independent and may be the same item, which would otherwise be moved
        // onto itself.
        if (from == to || !from->_child)
            return false;
        to->_child = std::move(from->_child); // the receiver's own child, if any, is dropped
        (draw.Chance(50) ? from : to)->MakeDirty();
        (draw.Chance(50) ? to : from)->MakeDirty();
        // The two random marks above vary the order but may both fall on one item: true then false
        // marks from twice and to not at all. These calls make sure that both are marked.
        from->MakeDirty();
        to->MakeDirty();
        return true;
    }
    // The item begins and ends within one command, in half the cases without ever entering the
    // list. Even then release clears its child's _link and marks the stage.
    case SpawnAndDestroy: {
        auto item = spawn();
        if (draw.Chance(50)) {
            _items.push_back(item);
            MakeDirty();
        }
        item->Destroy();
        release(item);
        return true;
    }
    case Pulse:
        // Needs no item: with an empty list the target is null and the event is still sent. No
        // field of the stage changes, so nothing is marked.
        world.SendEvent(Sys::MakeShared<PulseEvent>(any ? _items[IndexOf(draw, _items.size())] : nullptr,
                                                    draw.Below(1000)));
        return true;
    case Shuffle:
        if (_items.size() < 2)
            return false;
        // The shift runs from 1 to size - 1, so the order of the positions does change. With four
        // items A B C D, a draw of 2 gives a shift of 3 and the result D A B C.
        std::rotate(_items.begin(), _items.begin() + 1 + static_cast<std::ptrdiff_t>(IndexOf(draw, _items.size() - 1)),
                    _items.end());
        MakeDirty();
        return true;
    // Marks an item without altering a field, which covers a dirty object whose values are all
    // unchanged.
    case Touch:
        if (!any)
            return false;
        _items[IndexOf(draw, _items.size())]->MakeDirty();
        return true;
    case Relink: {
        if (!any)
            return false;
        const auto& item = _items[IndexOf(draw, _items.size())];
        // Drawn separately from the item itself, so an item may link to itself.
        item->_link = _items[IndexOf(draw, _items.size())];
        item->MakeDirty();
        return true;
    }
    default: return false;
    }
}

} // namespace Replication

using namespace Replication;

SYS_DEFINE_TYPE(Replication::Spot, "Replication.Spot")
{
    t.Module("Replication").Serializable();
    t.Field("X", &Spot::X);
    t.Field("Y", &Spot::Y);
}

SYS_DEFINE_TYPE(Replication::Note, "Replication.Note")
{
    t.Module("Replication").Serializable();
    t.Field("Text", &Note::Text);
    t.Field("Level", &Note::Level);
}

// Text and Level are registered by Note and are not listed again.
SYS_DEFINE_TYPE(Replication::LongNote, "Replication.LongNote")
{
    t.Module("Replication").Base<Note>().Serializable();
    t.Field("Pages", &LongNote::Pages);
}

SYS_DEFINE_TYPE(Replication::Token, "Replication.Token")
{
    t.Module("Replication").Base<Platform::Logic::Resources::Resource>();
}

// Turns the member's name into the registered name, so renaming a member renames the field too. It
// expands to one expression without a semicolon, which lets a line add further calls such as
// FullPrecision().
#define REPLICATION_FIELD(name) t.Field(#name, &Item::name).NonPublic().SerializeField()

// A new member of Item needs a line here to be registered and one in Fill to receive values.
SYS_DEFINE_TYPE(Replication::Item, "Replication.Item")
{
    t.Module("Replication").Base<Tidewell::WorldObject>();
    REPLICATION_FIELD(_flag);
    REPLICATION_FIELD(_byte);
    REPLICATION_FIELD(_short);
    REPLICATION_FIELD(_ushort);
    REPLICATION_FIELD(_int);
    REPLICATION_FIELD(_uint);
    REPLICATION_FIELD(_long);
    REPLICATION_FIELD(_ulong);
    REPLICATION_FIELD(_half);
    // The only field with a channel of its own; only this one and _rotation ask for full
    // precision.
    REPLICATION_FIELD(_exact).FullPrecision().Channel(2);
    REPLICATION_FIELD(_double);
    REPLICATION_FIELD(_text);
    REPLICATION_FIELD(_shade);
    REPLICATION_FIELD(_tier);
    REPLICATION_FIELD(_guid);
    REPLICATION_FIELD(_time);
    REPLICATION_FIELD(_position);
    REPLICATION_FIELD(_rotation).FullPrecision();
    REPLICATION_FIELD(_cell);
    REPLICATION_FIELD(_bytes);
    REPLICATION_FIELD(_spot);
    REPLICATION_FIELD(_gold);
    REPLICATION_FIELD(_share);
    REPLICATION_FIELD(_total);
    REPLICATION_FIELD(_note);
    REPLICATION_FIELD(_token);
    REPLICATION_FIELD(_child);
    REPLICATION_FIELD(_link);
    REPLICATION_FIELD(_marks);
    REPLICATION_FIELD(_words);
    REPLICATION_FIELD(_shades);
    REPLICATION_FIELD(_spots);
    REPLICATION_FIELD(_anything);
    REPLICATION_FIELD(_notes);
    REPLICATION_FIELD(_rows);
    // Item is not a template, so the branch is compiled even when the flag is off and _deep must
    // still exist.
    if constexpr (kDeeplyNestedContainersRoundTrip)
        REPLICATION_FIELD(_deep);
    REPLICATION_FIELD(_peers);
    REPLICATION_FIELD(_slots);
    REPLICATION_FIELD(_golds);
    REPLICATION_FIELD(_ids);
    REPLICATION_FIELD(_names);
    REPLICATION_FIELD(_labels);
    REPLICATION_FIELD(_groups);
}

SYS_DEFINE_TYPE(Replication::PulseEvent, "Replication.PulseEvent")
{
    t.Module("Replication").Base<Tidewell::WorldEvent>();
    t.Field("Value", &PulseEvent::Value);
}

// The command carries only the operation and the seed; the handler works out the changes
// themselves from these.
SYS_DEFINE_TYPE(Replication::ActCommand, "Replication.ActCommand")
{
    t.Module("Replication").Base<Tidewell::WorldCommand>();
    t.Field("Op", &ActCommand::Op);
    t.Field("Seed", &ActCommand::Seed);
}

// These three fields are all the state that Act keeps between commands; _counter is among them so
// that the next key is known wherever the stage is restored.
SYS_DEFINE_TYPE(Replication::Stage, "Replication.Stage")
{
    t.Module("Replication").Base<Tidewell::WorldRootObject>();
    t.Field("_items", &Stage::_items).NonPublic().SerializeField();
    t.Field("_byKey", &Stage::_byKey).NonPublic().SerializeField();
    t.Field("_counter", &Stage::_counter).NonPublic().SerializeField();
}
