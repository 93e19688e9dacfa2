#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Battle/MakerSlot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Common/Logic/Scripts/Contexts.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScriptsHost.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

using Resources::EBuff;

// The name a buff's value formula reads its base by.
constexpr std::string_view BaseVariable = "base";

// The buffs in the collection's order, held for the pass: a script may add or remove buffs.
std::vector<std::shared_ptr<BattleBuff>> Snapshot(const Buffs::Items_t& items)
{
    std::vector<std::shared_ptr<BattleBuff>> result;
    result.reserve(static_cast<std::size_t>(items.Count()));
    for (const auto& [data, buff] : items)
        result.push_back(buff);
    return result;
}

// Whether a buff of the collection runs a script of its own. A damage pass asks each buff's script
// in turn, and without one nothing can add or remove a buff, so no snapshot need be held.
bool AnyScripted(const Buffs::Items_t& items)
{
    for (const auto& [data, buff] : items)
        if (buff->Script() != nullptr)
            return true;
    return false;
}

void Send(Tidewell::IWorld* world, std::shared_ptr<RaidEvent>&& evt)
{
    if (world != nullptr)
        world->SendEvent(std::move(evt));
}

// The checksum of buffs' ids and values, little-endian on every machine, so that it is the same
// wherever the raid runs. The bytes go through a buffer on the stack a part at a time, each part
// continuing the CRC of those before it.
class BuffsCrc {
public:
    void Put(std::uint32_t entry)
    {
        // Little-endian machines store the value's own bytes, in one copy.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(_bytes.data() + _filled, &entry, sizeof entry);
            _filled += sizeof entry;
        } else {
            for (int shift = 0; shift < 32; shift += 8)
                _bytes[_filled++] = static_cast<std::uint8_t>(entry >> shift);
        }
        if (_filled == _bytes.size())
            Flush();
    }
    std::uint32_t Finish()
    {
        if (_filled != 0)
            Flush();
        return _crc;
    }

private:
    void Flush()
    {
        _crc = Crc::Compute(~_crc, std::span<const std::uint8_t>(_bytes.data(), _filled));
        _filled = 0;
    }

    using Crc = Platform::Security::Cryptography::Crc32;
    std::array<std::uint8_t, 256> _bytes;
    std::size_t _filled = 0;
    std::uint32_t _crc = Crc::Compute(std::span<const std::uint8_t>());
};

// A buff as the checksum's short way keeps it: its id, and its value in the high half.
std::uint64_t KeptEntry(const BattleBuff& buff)
{
    return std::uint64_t{buff.Id()} | std::uint64_t{static_cast<std::uint32_t>(buff.Value())} << 32;
}

// KeptEntry of a buff of that class itself, whose value is read without the virtual call.
std::uint64_t KeptEntryOfOwn(const BattleBuff& buff)
{
    return std::uint64_t{buff.Id()} | std::uint64_t{static_cast<std::uint32_t>(buff.BattleBuff::Value())} << 32;
}

// The checksum of every buff's id and value, in the collection's order; the entries stored in
// `kept` as well where it is given (a collection that fits it). Kept apart from the frequent
// compare, whose frame need not hold the checksum's buffer.
[[gnu::noinline]] std::uint32_t CrcOf(const Buffs::Items_t& items, std::span<std::uint64_t> kept = {})
{
    BuffsCrc crc;
    std::size_t n = 0;
    for (const auto& [data, buff] : items) {
        const std::uint64_t entry = KeptEntry(*buff);
        if (!kept.empty())
            kept[n++] = entry;
        crc.Put(static_cast<std::uint32_t>(entry));
        crc.Put(static_cast<std::uint32_t>(entry >> 32));
    }
    return crc.Finish();
}

// GetBuff's store of its answer, out of line: a buff found is copied (its owner counted), and a
// pointer handed in for none is let go of.
[[gnu::noinline]] bool StoreFound(const std::shared_ptr<BattleBuff>* found, std::shared_ptr<BattleBuff>& buff)
{
    if (found != nullptr && *found != nullptr) {
        buff = *found;
        return true;
    }
    buff.reset();
    return false;
}

// Where the raid's data of the buff of that type lies (it may hold none), or null without a host.
inline const std::shared_ptr<Resources::Buff>* BaseBuffOf(const BattleContext* context, EBuff type)
{
    const ParsersHost* host = context ? context->Host().get() : nullptr;
    return host ? &host->BuffOf(type) : nullptr;
}

// GetBuff's way for a type the raid has no data of (it logs), kept out of the frequent path.
[[gnu::noinline, gnu::cold]] bool GetMissingBuff(const Buffs& buffs, EBuff type, std::shared_ptr<BattleBuff>& buff)
{
    buff = buffs.Item(type);
    return buff != nullptr;
}

// GetBuffValue's read of a buff it found, out of line: its virtual call is the look-up's only one,
// and the frequent answer of none then keeps to a frame without saved registers.
[[gnu::noinline]] bool ReadFoundValue(const BattleBuff& buff, std::int32_t& value)
{
    value = buff.Value();
    return true;
}

// GetBuffValue's way for such a type: out of line, so that the frequent path holds no owner of a
// buff and keeps to a frame without saved registers.
[[gnu::noinline, gnu::cold]] bool GetMissingBuffValue(const Buffs& buffs, EBuff type, std::int32_t& value)
{
    std::shared_ptr<BattleBuff> buff;
    const bool found = GetMissingBuff(buffs, type, buff);
    value = found ? buff->Value() : 0;
    return found;
}

} // namespace

Buffs::Buffs(Sys::Blank b) noexcept : WorldObject(b) {}

Buffs::Buffs(Tidewell::IWorld& world) : WorldObject(world) {}

Buffs::Buffs(Tidewell::IWorld& world, std::shared_ptr<BattleContext> bcontext) : WorldObject(world)
{
    Initialize(std::move(bcontext));
}

Buffs::~Buffs() = default;

void Buffs::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
}

std::shared_ptr<BattleBuff> Buffs::Item(const std::shared_ptr<Resources::Buff>& data) const
{
    std::shared_ptr<BattleBuff> buff;
    return data && _items.TryGetValue(data, buff) ? buff : nullptr;
}

std::shared_ptr<BattleBuff> Buffs::Item(EBuff type) const { return Item(FindBuff(type)); }

std::shared_ptr<Resources::Buff> Buffs::FindBuff(EBuff type) const
{
    std::shared_ptr<Resources::Buff> data;
    if (_bcontext && _bcontext->Host())
        data = (*_bcontext->Host())[type];
    if (data == nullptr)
        Core::Log::Error(Sys::Format("Buff not found (type='{0}')", Sys::EnumToString(type)));
    return data;
}

bool Buffs::GetBuff(EBuff type, std::shared_ptr<BattleBuff>& buff) const
{
    // Read in place, without counting the data or the buff twice: every damage and card test
    // asks. Data the raid lacks goes the way that logs it.
    const std::shared_ptr<Resources::Buff>* data = BaseBuffOf(_bcontext.get(), type);
    if (data == nullptr || *data == nullptr) [[unlikely]]
        return GetMissingBuff(*this, type, buff);
    const std::shared_ptr<BattleBuff>* found = _items.Find(*data);
    // Most asks find none, and most callers hand in an empty pointer: nothing to store then, and
    // the ask ends without a call (and so without a frame of its own).
    if ((found == nullptr || *found == nullptr) && !buff)
        return false;
    return StoreFound(found, buff);
}

bool Buffs::GetBuffValue(EBuff type, std::int32_t& value) const
{
    // GetBuff's look-up, with the value read from the buff where it is held: a number needs no owner
    // taken and let go of, and the fighters' damage and card tests ask for numbers mostly.
    const std::shared_ptr<Resources::Buff>* data = BaseBuffOf(_bcontext.get(), type);
    if (data == nullptr || *data == nullptr) [[unlikely]]
        return GetMissingBuffValue(*this, type, value);
    const std::shared_ptr<BattleBuff>* found = _items.Find(*data);
    if (found == nullptr || *found == nullptr) {
        value = 0;
        return false;
    }
    return ReadFoundValue(**found, value);
}

bool Buffs::GetBuff(const std::shared_ptr<Resources::Buff>& data, std::shared_ptr<BattleBuff>& buff) const
{
    buff = Item(data);
    return buff != nullptr;
}

std::int32_t Buffs::ValueOf(EBuff type) const
{
    const auto buff = Item(type);
    return buff ? buff->Value() : 0;
}

bool Buffs::CanApply(const std::shared_ptr<Resources::Buff>& data)
{
    if (data == nullptr)
        return false;
    if (const auto* base = Sys::CachedCast<const Resources::BaseBuff*>(data.get())) {
        std::shared_ptr<BattleBuff> guard;
        if (base->Type == EBuff::Frail && GetBuff(EBuff::NoFrail, guard))
            return false;
        if (base->Type == EBuff::Weak && GetBuff(EBuff::NoWeak, guard))
            return false;
    }
    if (data->Kind == Resources::EBuffKind::Debuff || data->Kind == Resources::EBuffKind::Curse) {
        std::shared_ptr<BattleBuff> artifact;
        if (GetBuff(EBuff::Artifact, artifact) && artifact->Value() > 0) {
            artifact->ChangeValue(artifact->Value() - 1);
            CheckBuffs();
            return false;
        }
    }
    return true;
}

void Buffs::Apply(const FighterPtr& owner, const std::shared_ptr<Common::BaseContext>& context,
                  const std::shared_ptr<Resources::Buff>& data, const WorldObjectPtr& source, const Sys::Box& valueBase,
                  const WorldObjectPtr& tool)
{
    if (data == nullptr || owner == nullptr)
        return;
    Tidewell::IWorld* world = World();
    if (!CanApply(data)) {
        auto evt = Sys::MakeShared<BuffDeflectedEvent>(owner);
        evt->Buff = data;
        evt->Source = source;
        Send(world, std::move(evt));
        return;
    }
    // Without a context only the empty formula has a meaning: the base value itself. The formula
    // that names only the base (most buffs') gives a whole base as it is, without a context made
    // to hold it for the evaluation.
    std::int32_t value = 0;
    if (!context)
        value = Platform::Expressions::DynamicValue(valueBase).Int32();
    else if (data->Value == BaseVariable && valueBase.Is<std::int32_t>())
        value = valueBase.Get<std::int32_t>();
    else
        value = context->Eval(data->Value, BaseVariable, valueBase).Int32();

    std::shared_ptr<BattleBuff> buff;
    EBuffAction action = EBuffAction::Applied;
    if (GetBuff(data, buff)) {
        if (!buff->Stack(*data, value)) {
            buff->OnApply();
            return;
        }
        action = EBuffAction::Stacked;
    } else {
        if (!BattleBuff::NeedCreate(*data, value) || world == nullptr)
            return;
        buff = Tidewell::MakeObject<BattleBuff>(*world, value, data, source, owner, _bcontext);
        _items.Add(data, buff);
    }
    IsDirty(true);
    if (const auto* attacker = Sys::CachedCast<const PlayerFighter*>(source.get()))
        if (const auto player = attacker->Owner())
            player->Stats()->AddBuffApplied(data, Sys::CachedCast<const PlayerFighter*>(owner.get()) == nullptr);

    if (Tidewell::WorldToSend<BuffToggledEvent>(world)) {
        auto evt = Sys::MakeShared<BuffToggledEvent>(buff->Fighter());
        evt->Buff = buff;
        evt->Action = action;
        evt->Source = source;
        evt->Tool = tool;
        Send(world, std::move(evt));
    }
    buff->OnApply();
}

void Buffs::Change(const std::shared_ptr<Resources::Buff>& data, std::int32_t value)
{
    const auto buff = Item(data);
    if (buff == nullptr || buff->Value() == value)
        return;
    buff->ChangeValue(value);
    CheckBuffs();
    RefreshCrc();
}

void Buffs::Change(EBuff type, std::int32_t value) { Change(FindBuff(type), value); }

void Buffs::CheckBuffs()
{
    std::vector<std::shared_ptr<Resources::Buff>> dead;
    for (const auto& [data, buff] : _items)
        if (!buff->IsAlive())
            dead.push_back(data);
    Tidewell::IWorld* world = World();
    bool removed = false;
    for (const auto& data : dead) {
        std::shared_ptr<BattleBuff> buff;
        // A subscriber of an earlier removal may have taken it out already.
        if (!_items.Remove(data, buff))
            continue;
        removed = true;
        if (Tidewell::WorldToSend<BuffRemovedEvent>(world))
            Send(world, Sys::MakeShared<BuffRemovedEvent>(buff));
        if (Tidewell::WorldToSend<BuffToggledEvent>(world)) {
            const auto fighter = buff->Fighter();
            auto evt = Sys::MakeShared<BuffToggledEvent>(fighter);
            evt->Buff = buff;
            evt->Action = EBuffAction::Removed;
            evt->Source = fighter;
            Send(world, std::move(evt));
        }
        buff->Destroy();
    }
    if (removed)
        IsDirty(true);
}

void Buffs::RefreshCrc()
{
    // Most steps: the buffs are the ones kept, each of this class itself (its value read without
    // the virtual call), and their checksum is the one given already. Read with no call on the
    // way, so that the check of every fighter at every step keeps to a frame without saved
    // registers; anything else takes the whole way, which reads them again.
    const auto count = static_cast<std::size_t>(_items.Count());
    if (count <= CrcKeptMax && count == _crcKeptCount && _crcOfKept == _crc) {
        bool same = true;
        std::size_t n = 0;
        _items.ForEachEntry([&](const auto&, const std::shared_ptr<BattleBuff>& buff) {
            const BattleBuff& held = *buff;
            same = same && &typeid(held) == &typeid(BattleBuff) && KeptEntryOfOwn(held) == _crcKept[n++];
        });
        if (same)
            return;
    }
    RefreshCrcAnew();
}

void Buffs::RefreshCrcAnew()
{
    // Every fighter's collection is checked at every step, and most steps change no buff: a few
    // buffs' ids and values are kept with the checksum they gave, and the same again give it again.
    // The compare reads them in place; the checksum's buffer is made only where they differ.
    const auto count = static_cast<std::size_t>(_items.Count());
    std::uint32_t now = 0;
    if (count <= _crcKept.size()) {
        // An empty collection has nothing to compare; a fuller one is walked by its own loop,
        // which passes over the slots of buffs gone without an iterator's checks.
        bool same = count == _crcKeptCount;
        if (same && count != 0) {
            std::size_t n = 0;
            _items.ForEachEntry([&](const auto&, const std::shared_ptr<BattleBuff>& buff) {
                same = same && KeptEntry(*buff) == _crcKept[n++];
            });
        }
        if (!same) {
            _crcOfKept = CrcOf(_items, _crcKept);
            _crcKeptCount = static_cast<std::uint8_t>(count);
        }
        now = _crcOfKept;
    } else {
        now = CrcOf(_items);
    }
    if (now == _crc)
        return;
    _crc = now;
    IsDirty(true);
}

void Buffs::Clear()
{
    if (_items.Count() == 0)
        return;
    for (const auto& buff : Snapshot(_items))
        buff->Destroy();
    _items.Clear();
    _crc = 0;
    IsDirty(true);
}

void Buffs::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                EDamageModifier modify)
{
    if (AnyScripted(_items))
        for (const auto& buff : Snapshot(_items))
            if (BuffWrapper* script = buff->Script())
                script->ModifyOutcomeDamage(source, damage, target, modify);

    // Only the buffs' values are read: asked as numbers, with no owner of a buff taken.
    std::int32_t value = 0;
    if (HasAnyFlag(modify, EDamageModifier::Strength)) {
        // Strength never turns a hit negative; StrengthDown never takes more than the hit.
        if (GetBuffValue(EBuff::Strength, value))
            damage.Amount = Sys::WrappingAdd(damage.Amount, std::max(value, Sys::WrappingNeg(damage.Amount)));
        if (GetBuffValue(EBuff::StrengthDown, value))
            damage.Amount = Sys::WrappingSub(damage.Amount, std::min(damage.Amount, value));
    }
    if (damage.Amount > 0 && GetBuffValue(EBuff::FerociousAssault, value))
        damage.Amount = Sys::WrappingAdd(damage.Amount, value);
    if (HasAnyFlag(modify, EDamageModifier::Weak) && GetBuffValue(EBuff::Weak, value))
        damage.Amount = Sys::SaturatingCast<std::int32_t>(static_cast<double>(static_cast<float>(damage.Amount) * 0.75f));
    if (GetBuffValue(EBuff::VulnerableAddon, value))
        damage.VulnerableCoeff = damage.VulnerableCoeff + static_cast<float>(value) * 0.01f;
}

void Buffs::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify)
{
    if (!AnyScripted(_items))
        return;
    for (const auto& buff : Snapshot(_items))
        if (BuffWrapper* script = buff->Script())
            script->ModifyIncomeDamage(source, damage, modify);
}

void Buffs::OnDestroy()
{
    WorldObject::OnDestroy();
    for (const auto& buff : Snapshot(_items))
        buff->Destroy();
}

Buffs::Factory Buffs::RegisterFactory(Factory factory) noexcept { return MakerSlot<Factory>().exchange(factory); }

std::shared_ptr<Buffs> Buffs::Create(Tidewell::IWorld& world, const std::shared_ptr<BattleContext>& bcontext)
{
    if (const Factory maker = MakerSlot<Factory>().load())
        return maker(world, bcontext);
    return Tidewell::MakeObject<Buffs>(world, bcontext);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::Buffs, "Vorlenmark.Raid.Buffs")
{
    using Raid::Buffs;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_items", &Buffs::_items).NonPublic().SerializeField();
    t.Field("_crc", &Buffs::_crc).NonPublic().SerializeField();
}
