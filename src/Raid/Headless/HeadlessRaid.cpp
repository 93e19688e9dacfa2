#include "Raid/Headless/HeadlessRaid.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Raid/Logic/Activities/EventActivity.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Activities/Stall.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Battle/Intent.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Level/FinalContentGenerator.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Root/RaidCommands.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/Event.h"
#include "Raid/Logic/World/MetaProxy.h"
#include "Shared/Base/Sys/Core/SameOwner.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/FunctionRef.h"

namespace Raid::Headless {

namespace Res = Raid::Resources;
using Res::ELocation;

namespace {

std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string Hex(std::uint32_t value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (std::size_t i = 0; i < 8; ++i)
        text[7 - i] = Digits[(value >> (4 * i)) & 15u];
    return text;
}

std::shared_ptr<PackResources> IndexResources(const Pack& pack)
{
    auto manager = std::make_shared<PackResources>(pack.Root);
    for (const auto& asset : pack.Assets)
        manager->AddResource(asset);
    return manager;
}

} // namespace

// What an index was made from, held strongly so that a later pack cannot reuse the addresses.
struct PackIndex {
    std::shared_ptr<Res::DataRoot> Root;
    std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> Assets;
    std::shared_ptr<PackResources> Manager;
};

std::shared_ptr<PackResources> ResourcesOf(const Pack& pack)
{
    if (pack.Index && pack.Index->Root == pack.Root && pack.Index->Assets == pack.Assets)
        return pack.Index->Manager;
    return IndexResources(pack);
}

Pack LoadPack(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path raid = fs::path(folder) / "Raid";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw ContentError("content folder " + Quote(folder) + " does not exist");
    const fs::path config = raid / "Config.asset";
    if (!fs::is_regular_file(config, error))
        throw ContentError("content folder " + Quote(folder) + " has no Raid/Config.asset");
    // The data root's document first, then the others in name order, as a data set loads.
    std::vector<std::string> files{config.string()};
    std::vector<std::string> others;
    for (const auto& entry : fs::recursive_directory_iterator(raid, error))
        if (entry.is_regular_file() && entry.path().extension() == ".asset" && entry.path() != config)
            others.push_back(entry.path().string());
    std::sort(others.begin(), others.end());
    files.insert(files.end(), others.begin(), others.end());

    Pack pack;
    std::vector<std::string> texts;
    texts.reserve(files.size());
    Platform::Configs::DataAssetReader reader;
    for (const auto& file : files) {
        try {
            texts.push_back(Sys::File::ReadAllText(file));
            reader.AddDocument(texts.back(), fs::path(file).filename().string());
        } catch (const std::exception& e) {
            throw ContentError("content file " + Quote(file) + ": " + e.what());
        }
    }
    try {
        pack.Assets = reader.Load();
    } catch (const std::exception& e) {
        throw ContentError("content folder " + Quote(folder) + ": " + e.what());
    }
    pack.Root = pack.Assets.empty() ? nullptr : std::dynamic_pointer_cast<Res::DataRoot>(pack.Assets.front());
    if (!pack.Root)
        throw ContentError("content file " + Quote(config.string()) + " does not start with the raid's data root");
    for (const auto& asset : pack.Assets)
        if (auto level = std::dynamic_pointer_cast<Res::LevelGenerationOptions>(asset))
            pack.Levels.push_back(std::move(level));
    if (pack.Levels.empty())
        throw ContentError("content folder " + Quote(folder) + " has no level options");
    if (pack.Root->AllHeroes.empty() || !pack.Root->AllHeroes[0])
        throw ContentError("content file " + Quote(config.string()) + " has no hero");
    pack.Index = std::make_shared<const PackIndex>(PackIndex{pack.Root, pack.Assets, IndexResources(pack)});
    return pack;
}

namespace {

// The meta side of a headless raid: it pays whatever the raid asks (the raid checks its own
// balances first) and counts nothing.
class PayingProxy final : public IMetaProxy {
public:
    bool SpendResource(const Common::Resources::CurrencyEntry&, std::uint32_t, const std::string&) override
    {
        return true;
    }
    void Start(const std::shared_ptr<IRaidRoot>&) override {}
};

class PayingProxies final : public IMetaProxyFactory {
public:
    bool TryGetValue(std::uint32_t, std::shared_ptr<IMetaProxy>& proxy) const override
    {
        proxy = _proxy;
        return true;
    }

private:
    std::shared_ptr<IMetaProxy> _proxy = std::make_shared<PayingProxy>();
};

using RaidWorld = Tidewell::World<Root>;
using Tidewell::Binary::WorldSerializer;
using CommandPtr = std::shared_ptr<Tidewell::WorldCommand>;

template <class T>
std::shared_ptr<T> Make()
{
    return Sys::MakeShared<T>();
}

// A command's fields let go of in the order its end lets go of them (the last declared first).
// Each size check stands for the list of fields: a field added to a command is emptied here too.
template <class C, std::size_t Pointers>
constexpr bool HoldsPointersOnly = sizeof(C) == sizeof(Tidewell::WorldCommand) + Pointers * sizeof(std::shared_ptr<void>);

void Empty(UseCardCommand& cmd)
{
    static_assert(HoldsPointersOnly<UseCardCommand, 3>);
    cmd.Who.reset();
    cmd.Target.reset();
    cmd.Card.reset();
}
void Empty(CreatureTurnCommand& cmd)
{
    static_assert(HoldsPointersOnly<CreatureTurnCommand, 2>);
    cmd.Battle.reset();
    cmd.Fighter.reset();
}
void Empty(EndOfTurnCommand& cmd)
{
    static_assert(HoldsPointersOnly<EndOfTurnCommand, 1>);
    cmd.Who.reset();
}
void Empty(MoveCommand& cmd)
{
    static_assert(HoldsPointersOnly<MoveCommand, 1>);
    cmd.Where.reset();
}

// A command of a kind the policy sends at most steps (a card, a creature's turn, a turn's end, a
// move), kept for the next step of its kind: the world's handlers read a command only while it
// runs, so one object serves them all, where one was made and freed for each. Taken for a step, it
// is blank; the lease it comes with empties it where the step's own command would have ended, so
// what it named is let go of at the same moment. A command something still holds is left to it
// as it is, and the next step takes a new one.
template <class C>
class KeptCommand {
public:
    class Lease {
    public:
        explicit Lease(const KeptCommand& kept) : _kept(kept) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease()
        {
            if (_kept._cmd.use_count() == 1)
                Empty(*_kept._of);
        }
        C* operator->() const noexcept { return _kept._of; }
        // Held as the command the world takes, so a step passes it on without a pointer of its own.
        const CommandPtr& Held() const noexcept { return _kept._cmd; }

    private:
        const KeptCommand& _kept;
    };

    Lease Take()
    {
        if (_cmd == nullptr || _cmd.use_count() != 1) {
            auto made = Make<C>();
            _of = made.get();
            _cmd = std::move(made);
        }
        return Lease(*this);
    }

private:
    CommandPtr _cmd;
    C* _of = nullptr;
};

std::string NameOf(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset)
{
    return asset ? asset->Name() : std::string("?");
}

// A fighter of the battle as a fight's step reads it: where its side holds it, with no owner
// taken. Good until the step's one command runs (which may change the sides); what is read after
// it, or put into the command, is taken as a pointer of its own first (Held).
template <class F>
struct Lent {
    const FighterPtr* Slot = nullptr;
    F* Of = nullptr;

    F* operator->() const noexcept { return Of; }
    F& operator*() const noexcept { return *Of; }
    explicit operator bool() const noexcept { return Of != nullptr; }
    std::shared_ptr<F> Held() const { return std::shared_ptr<F>(*Slot, Of); }
};
using LentCreature = Lent<CreatureFighter>;
using LentCreatures = std::vector<LentCreature>;

// The player's fighter, lent on the same terms: where its side holds it, or the battle's own
// answer held here when the sight could not tell it.
struct LentPlayer : Lent<PlayerFighter> {
    std::shared_ptr<PlayerFighter> Found;

    std::shared_ptr<PlayerFighter> Held() const { return Slot != nullptr ? Lent::Held() : Found; }
};

// What a fight's step reads of its battle's sides: the creatures among the members, in side
// order, as Battle::CreatureFighters lists them, and the first player's fighter among members and
// newcomers, as Battle::FindPlayer meets them. Read again only for another battle or player, or
// when a side's lists have changed since (their marks), which most steps of a fight leave alone:
// one card played, one creature's turn. Lent as LentCreature is: good while the marks stay.
class SidesSight {
public:
    // The creatures of `battle` now; `player` is the one Player() is then asked for.
    const LentCreatures& Creatures(const Raid::Battle& battle, const Raid::Player& player)
    {
        if (!Holds(battle, player))
            Read(battle, player);
        return _creatures;
    }

    // Battle::FindPlayer's answer for the player Creatures was given, which the caller holds: the
    // first player's fighter when that player owns it (no fighter is met before it, and a fighter
    // keeps its owner), else the battle's own search.
    LentPlayer Player(const Raid::Battle& battle) const
    {
        if (_firstIsOwn)
            return LentPlayer{{_firstPlayerSlot, _firstPlayer}, nullptr};
        LentPlayer found;
        found.Found = battle.FindPlayer(_player->PlayerId());
        found.Of = found.Found.get();
        return found;
    }

private:
    bool Holds(const Raid::Battle& battle, const Raid::Player& player) const noexcept
    {
        const auto& sides = battle.Sides();
        if (&battle != _battle || &player != _player || sides.size() != _marks.size())
            return false;
        for (std::size_t i = 0; i < _marks.size(); ++i) {
            const Side* side = sides[i].get();
            if (side != _marks[i].first || (side != nullptr && side->ListsMark() != _marks[i].second))
                return false;
        }
        return true;
    }

    void Read(const Raid::Battle& battle, const Raid::Player& player)
    {
        _battle = &battle;
        _player = &player;
        _marks.clear();
        _creatures.clear();
        _firstPlayerSlot = nullptr;
        _firstPlayer = nullptr;
        const auto firstPlayer = [this](const Side::List& list) {
            for (const auto& fighter : list) {
                if (_firstPlayer != nullptr)
                    return;
                if (const PlayerFighter* of = fighter ? fighter->AsPlayerFighter() : nullptr) {
                    _firstPlayerSlot = &fighter;
                    _firstPlayer = const_cast<PlayerFighter*>(of);
                }
            }
        };
        for (const auto& side : battle.Sides()) {
            _marks.emplace_back(side.get(), side ? side->ListsMark() : 0);
            if (!side)
                continue;
            for (const auto& fighter : side->Members())
                if (const CreatureFighter* of = fighter ? fighter->AsCreatureFighter() : nullptr)
                    _creatures.push_back(LentCreature{&fighter, const_cast<CreatureFighter*>(of)});
            firstPlayer(side->Members());
            firstPlayer(side->Newbies());
        }
        _firstIsOwn = _firstPlayer != nullptr && _firstPlayer->PeekOwner() == &player;
    }

    // Both compared by address only: a battle made where a finished one was holds sides of marks
    // never taken before, and the player is held by the caller while it asks.
    const Raid::Battle* _battle = nullptr;
    const Raid::Player* _player = nullptr;
    std::vector<std::pair<const Side*, std::uint64_t>> _marks;
    LentCreatures _creatures;
    const FighterPtr* _firstPlayerSlot = nullptr;
    PlayerFighter* _firstPlayer = nullptr;
    bool _firstIsOwn = false;
};

// The first creature of the battle that still fights, or none.
LentCreature FirstEnemy(const LentCreatures& creatures)
{
    for (const auto& creature : creatures)
        if (!creature->IsDormant())
            return creature;
    return {};
}


// A card, relic or potion of the player as the account names it: its data at its level.
struct HeldItem {
    std::shared_ptr<Platform::Logic::Resources::Resource> Data;
    std::int32_t Upgrade = 0;
    bool operator==(const HeldItem&) const = default;
};

// What the account follows of the player from step to step, without the item lists (read anew
// at every step; the lists only when they changed).
struct PlayerGlance {
    std::int32_t Depth = -1;
    std::int32_t Room = -1;
    std::int32_t Health = 0;
    std::int32_t Silver = 0;
    std::int32_t Energy = 0;
    const void* Activity = nullptr;
};

// With the item lists. The items are named only when a list changed, since the same data at the
// same level always has the same name.
struct PlayerView : PlayerGlance {
    std::vector<HeldItem> Deck;
    std::vector<HeldItem> Relics;
    std::vector<HeldItem> Potions;
};

// The items of `now` not in `before` (each occurrence counted), in order.
std::vector<std::string> Added(const std::vector<std::string>& before, const std::vector<std::string>& now)
{
    std::map<std::string, std::int32_t> left;
    for (const auto& name : before)
        ++left[name];
    std::vector<std::string> added;
    for (const auto& name : now)
        if (left[name]-- <= 0)
            added.push_back(name);
    return added;
}

std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What the policy tried in the current activity or turn: an event's choices by their block and
// name, the policy's own fixed steps by flag, and the objects most steps ask about (cards,
// creatures' turns, potions, rooms, dialogs) by kind and id, with no text made.
class Tried {
public:
    enum class EKind : std::uint8_t { Card, Creature, Potion, Move, Dialog };
    // The steps taken at most once an activity or turn, whatever they are about.
    enum class EStep : std::uint8_t { Finish, Claim, ClaimNothing, Down };

    // An event offers a few choices a block, and one is tried per step at most.
    bool Contains(std::int32_t block, std::string_view choice) const
    {
        for (const auto& [at, name] : _choices)
            if (at == block && name == choice)
                return true;
        return false;
    }
    void Insert(std::int32_t block, std::string_view choice) { _choices.emplace_back(block, choice); }

    bool Contains(EStep step) const noexcept { return (_steps & Bit(step)) != 0; }
    void Insert(EStep step) noexcept { _steps = static_cast<std::uint8_t>(_steps | Bit(step)); }

    // In line: asked of every card of the hand the policy weighs, at each of its steps.
    [[gnu::always_inline]] bool Contains(EKind kind, std::uint32_t id, std::int32_t turn = 0) const
    {
        for (const Key& key : _objects)
            if (key.Id == id && key.Kind == kind && key.Turn == turn)
                return true;
        return false;
    }
    // Every caller has just found the key absent; one held twice would change no answer either.
    void Insert(EKind kind, std::uint32_t id, std::int32_t turn = 0) { _objects.push_back(Key{kind, id, turn}); }

    void Clear()
    {
        _choices.clear();
        _steps = 0;
        _objects.clear();
    }

private:
    static constexpr std::uint8_t Bit(EStep step) noexcept
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(step));
    }

    struct Key {
        EKind Kind;
        std::uint32_t Id;
        std::int32_t Turn;
    };
    std::vector<std::pair<std::int32_t, std::string>> _choices;
    std::uint8_t _steps = 0;
    // A few dozen at most: a turn's hand, a level's rooms.
    std::vector<Key> _objects;
};

// Counts by data asset while the raid plays, by name at its end: an asset's name does not change,
// and assets that share a name add up as they would counted by name.
class AssetCounts {
public:
    using AssetPtr = std::shared_ptr<Platform::Logic::Resources::Resource>;

    // Taken as the asset's own class: a card's or a relic's data is compared where it lies, and
    // a pointer to it as an asset is made only for a kind not counted before.
    template <class A>
    void Add(const std::shared_ptr<A>& asset)
    {
        const Platform::Logic::Resources::Resource* const same = asset.get();
        for (auto& [known, count] : _counts)
            if (known.get() == same) {
                ++count;
                return;
            }
        _counts.emplace_back(asset, 1);
    }

    std::map<std::string, std::int32_t> ByName() const
    {
        std::map<std::string, std::int32_t> named;
        for (const auto& [asset, count] : _counts)
            named[asset->Name()] += count;
        return named;
    }

private:
    // A few dozen kinds at most: a linear search beats a tree of texts.
    std::vector<std::pair<AssetPtr, std::int32_t>> _counts;
};

class Session {
public:
    Session(const Pack& pack, const RaidOptions& options)
        : _options(options),
          _manager(ResourcesOf(pack)), _proxies(std::make_shared<PayingProxies>()),
          _dungeon(Sys::MakeShared<DungeonInfo>()),
          _generator(ContentGeneratorFactory::Create(Res::EDungeonKind::Regular, pack.Levels))
    {
        _dungeon->Name = "Headless";
        _dungeon->MaxDepth = _generator->DepthMax();
        root()->Construct(options.Seed, static_cast<std::uint64_t>(static_cast<std::uint32_t>(options.Seed)),
                          "headless-" + std::to_string(options.Seed), _manager, _proxies, _dungeon, _generator);

        const auto& data = *pack.Root;
        const auto hero = data.AllHeroes[0];
        const auto cards = data.GetDefaultKnownCards(*hero, 0);
        const auto relics = data.GetDefaultKnownRelics(*hero, 0);
        const auto potions = data.GetDefaultKnownPotions(*hero, 0);
        // A starting relic or potion whose script class is not built would fail the player's
        // creation; the hero starts without it and the account says so.
        const auto playable = [this](const auto& items, const char* kind) {
            std::vector<std::decay_t<decltype(*items.begin())>> kept;
            for (const auto& item : items) {
                if (!item)
                    continue;
                if (ScriptTypes::GetScriptType(item->ScriptType, *item))
                    kept.push_back(item);
                else
                    _lines.push_back(std::string("starts without the ") + kind + " " + item->Name() + ": no script " +
                                     item->ScriptType);
            }
            return kept;
        };
        const auto startRelics = playable(hero->StartingRelics, "relic");
        const auto startPotions = playable(hero->StartingPotions, "potion");
        auto creation = data.CreatePlayerData(
            "headless", hero, "Hero", nullptr, &cards, &cards, &potions, &potions, &relics, &relics, nullptr, 50, 1,
            nullptr, nullptr, nullptr, &startRelics, &startPotions, nullptr, MaxDropPriority{},
            EPlayerCreationFlag::IgnoreStartingRelics | EPlayerCreationFlag::IgnoreStartingPotions);
        creation.ResurrectPriceMod = 1.0f;
        creation.HexRerollPriceMod = 1.0f;
        creation.EnchantmentRerollPriceMod = 1.0f;
        _player = root()->CreatePlayer(0, EPlayerFlags::None, creation, 0, 0, 30, 0);
        _world->Sync(&_changes);

        if (options.Replicate)
            Replicate(0);
        else
            Unreported();
        _view = View();
    }

    ~Session()
    {
        if (_world && root() && root()->State() != ERaidState::Ended)
            root()->DropActivities();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    RaidSummary Play(const std::function<void(const StepRecord&)>& onStep)
    {
        _onStep = &onStep;
        _telling = static_cast<bool>(onStep);
        Do(Make<JoinCommand>(), "join");
        while (_root->State() != ERaidState::Ended) {
            if (_steps >= _options.MaxSteps)
                throw RaidError("step " + std::to_string(_steps) + ": the raid did not end within " +
                                std::to_string(_options.MaxSteps) + " steps");
            if (_refusedInARow >= RefusalsMax)
                throw RaidError("step " + std::to_string(_steps) + ": the policy made no progress (" +
                                std::to_string(RefusalsMax) + " commands refused in a row, last " + _lastCommand + ")");
            if (_options.StopAfterBattles > 0 && BattlesOver() >= _options.StopAfterBattles)
                break;
            Act();
        }
        RaidSummary summary;
        summary.Ended = root()->State() == ERaidState::Ended;
        summary.Result = !summary.Ended ? "stopped" : _player->IsDead() ? "defeated" : _finished ? "finished" : "left";
        summary.BattleSteps = _battleSteps;
        summary.Steps = _steps;
        summary.RoomsEntered = _roomsEntered;
        summary.Levels = static_cast<std::int32_t>(_depthsSeen.size());
        summary.Battles = _battles;
        summary.Health = _player->Health();
        summary.Silver = _player->Silver();
        summary.DeckSize = static_cast<std::int32_t>(_player->Cards().size());
        summary.Checksum = _checksum;
        summary.CardsPlayed = _cardsPlayed.ByName();
        summary.CardsHeld = _cardsHeld.ByName();
        summary.PotionsUsed = _potionsUsed.ByName();
        summary.RelicsInBattle = _relicsInBattle.ByName();
        return summary;
    }

private:
    static constexpr std::int32_t RefusalsMax = 20;

    static std::unique_ptr<RaidWorld> NewWorld()
    {
        return std::make_unique<RaidWorld>(0.5f, Tidewell::EWorldFlags::FullMask);
    }

    // A new replica, fed the whole world first, then every step's changes.
    void Replicate(std::int32_t step)
    {
        const auto& registry = Registry::Instance();
        _serverOptions = Registry::Options();
        _clientOptions = Registry::Options();
        _clientOptions.CapacityTotal = 0;
        _clientOptions.HoldStrongReferences = true;
        const auto resources = Tidewell::Binary::WorldSerializerHelpers::ResourceLookup(_manager.get());
        _in.reset();
        _replica = std::make_unique<RaidWorld>(0.0f, Tidewell::EWorldFlags::None);
        _out = std::make_unique<WorldSerializer>(*_world, registry, resources, &_serverOptions);
        _in = std::make_unique<WorldSerializer>(*_replica, registry, resources, &_clientOptions);
        _changes.Clear();
        if (!_out->Resync(&_changes))
            throw RaidError("step " + std::to_string(step) + ": the raid world could not be written whole");
        Send(step, true);
    }

    // ---- Save and load ----

    // The checksum of a whole-world packet of `world`, as a replica joining now would see it.
    std::uint32_t WholeWorldChecksum(RaidWorld& world) const
    {
        WorldSerializer::Options options = Registry::Options();
        WorldSerializer writer(world, Registry::Instance(),
                               Tidewell::Binary::WorldSerializerHelpers::ResourceLookup(_manager.get()), &options);
        Tidewell::WorldChanges changes;
        if (!writer.Resync(&changes))
            return 0;
        std::vector<std::uint8_t> packet;
        packet.resize(static_cast<std::size_t>(
            writer.SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
        return writer.SnapshotCrc();
    }

    // Saves the whole raid world in the chosen form, loads it into a new world bound as a loaded
    // raid is (its run-time services, its command handlers), and plays on in that one. The policy
    // keeps its memory, found again by object id; a replica starts over from the loaded world.
    void Reload()
    {
        const std::string at = "step " + std::to_string(_steps);
        const auto& registry = Registry::Instance();
        auto loaded = NewWorld();
        const auto bind = [this](const std::shared_ptr<Tidewell::WorldRootObject>& loadedRoot) {
            if (const auto raidRoot = std::dynamic_pointer_cast<Root>(loadedRoot)) {
                raidRoot->ConstructNoGenerate(_manager, _proxies, _generator);
                raidRoot->RegisterCommands();
            }
        };
        bool ok = false;
        std::size_t size = 0;
        if (_options.Reload == SaveForm::Json) {
            const auto resources = Tidewell::Json::WorldSerializerHelpersJson::ResourcesOf(_manager.get());
            Tidewell::Json::WorldSerializerJson writer(*_world, registry, resources);
            Tidewell::WorldChanges changes;
            std::vector<std::uint8_t> document;
            if (writer.Resync(&changes)) {
                const auto length = writer.SaveChanges(document, changes, Tidewell::ETrackChange::All,
                                                       Tidewell::Json::WorldSerializerJson::AllChannels);
                document.resize(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
                size = document.size();
                Tidewell::Json::WorldSerializerJson reader(*loaded, registry, resources);
                try {
                    if (length > 0) {
                        reader.ApplyChanges(document, nullptr, Tidewell::EApplyFlag::None, bind);
                        ok = true;
                    }
                } catch (const std::exception& e) {
                    throw RaidError(at + ": the saved raid could not be loaded (" + e.what() + ")");
                }
            }
        } else {
            const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(*_world, registry, _manager.get(),
                                                                                      &Registry::Options());
            size = static_cast<std::size_t>(std::max<std::int64_t>(saved.Length(), 0));
            ok = saved.Length() > 0 && Tidewell::Binary::WorldSerializerHelpers::Load(
                                           *loaded, registry, _manager.get(), saved, bind, Registry::Options(), false);
        }
        if (!ok || !loaded->Root())
            throw RaidError(at + ": the saved raid could not be loaded");
        const std::uint32_t before = WholeWorldChecksum(*_world);
        const std::uint32_t after = WholeWorldChecksum(*loaded);
        if (before != after)
            throw RaidError(at + ": the loaded raid's world checksum " + Hex(after) + " differs from the saved raid's " +
                            Hex(before));

        const auto same = [&loaded](const auto& object) {
            using T = typename std::decay_t<decltype(object)>::element_type;
            std::shared_ptr<T> found;
            if (object)
                loaded->Stub().TryGetObject(object->Id(), found);
            return found;
        };
        const auto player = same(_player);
        if (!player)
            throw RaidError(at + ": the loaded raid has no player " + std::to_string(_player->Id()));
        _current = same(_current);
        _down = same(_down);
        if (_downLevel) {
            const auto level = _player->Level();
            _downLevel = level.get() == _downLevel ? same(level).get() : nullptr;
        }
        if (_view.Activity) {
            const auto activity = _player->Activity();
            _view.Activity = activity.get() == _view.Activity ? same(activity).get() : nullptr;
        }
        _player = player;

        _lines.push_back(std::string("saved and loaded again (") + (_options.Reload == SaveForm::Json ? "JSON" : "binary") +
                         ", " + std::to_string(size) + " bytes, world checksum " + Hex(after) + ")");
        _out.reset();
        root()->DropActivities();
        _world = std::move(loaded);
        _root = _world->Root().get();
        if (_replica)
            Replicate(_steps);
        else
            Unreported();
    }

    // Without a replica nothing reads the world's changes from here on: the events need not be
    // kept for a synchronisation that reports none.
    void Unreported()
    {
        _changes.Clear();
        _world->Stub().RecordEvents(false);
    }

    std::shared_ptr<Root> root() const { return _world->Root(); }

    bool InActiveBattle() const
    {
        // Read in place: asked at every step, and nothing is kept of the battle.
        const auto& activity = _player->Activity();
        const Raid::Battle* battle = activity ? activity->AsBattle() : nullptr;
        return battle != nullptr && battle->IsActive();
    }
    std::int32_t BattlesOver() const { return _battles - (InActiveBattle() ? 1 : 0); }

    // ---- Steps ----

    // A command's text, made only when something reads it. It names assets read before the step
    // (an asset's name does not change), so it reads the same made before the step or after it.
    using Text = Sys::FunctionRef<std::string()>;

    bool Do(const CommandPtr& command, const std::string& what)
    {
        return Do(command, Text([&what] { return what; }));
    }
    // A fixed text, made a string only when something reads it: the turn's end, a wait and the
    // loot's claim are most steps outside a card's play, and no step without a listener reads it.
    bool Do(const CommandPtr& command, const char* what)
    {
        return Do(command, Text([what] { return std::string(what); }));
    }

    // Sends the command as the player, steps the world once and reports the step.
    // `after` adds what the step did to the step's own lines.
    template <class After = std::nullptr_t>
    bool Do(const CommandPtr& command, Text what, const After& after = nullptr)
    {
        if (_telling)
            _lastCommand = what();
        if (InActiveBattle())
            ++_battleSteps;
        const bool accepted = command ? _world->Process(_player->PlayerId(), 0, command) : false;
        // Without a replica nothing reads the step's changes: the registry settles them unreported.
        _world->DoStep(_replica ? &_changes : nullptr);
        ++_steps;
        if (_replica)
            Send(_steps);
        if constexpr (!std::is_same_v<After, std::nullptr_t>)
            after(accepted);
        if (command)
            _refusedInARow = accepted ? 0 : _refusedInARow + 1;
        if (!_telling) {
            // Without a listener the text is read only by the error of a policy whose commands
            // keep being refused, and only while a refusal is the latest word.
            if (_refusedInARow > 0)
                _lastCommand = what();
            // The policy's counters still follow the player; the step's text has no reader (the
            // few lines made on rare paths all the same are let go of here).
            _lines.clear();
            Follow();
            if (_steps == _options.ReloadAtStep)
                Reload();
            return accepted;
        }
        StepRecord record;
        record.Index = _steps;
        record.Command = _lastCommand;
        record.Accepted = accepted;
        record.Checksum = _checksum;
        record.Lines = std::move(_lines);
        _lines.clear();
        if (command)
            record.Lines.insert(record.Lines.begin(), _lastCommand + (accepted ? "" : " (refused)"));
        Observe(record.Lines);
        (*_onStep)(record);
        // The step is over, as the caller saw it; a host restarting from its save does so here.
        if (_steps == _options.ReloadAtStep)
            Reload();
        return accepted;
    }

    // The step's changes as one packet into the replica, then the two checksums.
    // `whole`: the changes are a resync's, which already wrote the whole world.
    void Send(std::int32_t step, bool whole = false)
    {
        // The text the errors begin with, made only when one is thrown.
        const auto at = [step] { return "step " + std::to_string(step); };
        if (!whole && !_out->Sync(_changes))
            throw RaidError(at() + ": the step's changes could not be written");
        // The buffer keeps its length from packet to packet (the writer never shrinks it), so a
        // longer packet is not first filled with zeros: the replica reads the packet's own length.
        const auto length = static_cast<std::size_t>(
            _out->SaveChanges(_packet, _changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels));
        _changes.Clear();
        const auto bind = [this](const std::shared_ptr<Tidewell::WorldRootObject>& replicaRoot) {
            if (const auto raidRoot = std::dynamic_pointer_cast<Root>(replicaRoot))
                raidRoot->ConstructNoGenerate(_manager, nullptr, nullptr);
        };
        if (!_in->ApplyChanges(std::span<const std::uint8_t>(_packet.data(), length), &_applied, nullptr,
                               Tidewell::EApplyFlag::None, bind))
            throw RaidError(at() + ": the replica refused the packet (" +
                            std::string(WorldSerializer::ToString(_in->LastResult())) + ")");
        _checksum = _out->SnapshotCrc();
        const std::uint32_t replica = _in->SnapshotCrc();
        if (replica != _checksum)
            throw RaidError(at() + ": the replica's world checksum " + Hex(replica) + " differs from the raid's " +
                            Hex(_checksum));
        // The replica's objects are let go of at the end of the step, as with a change set of its own.
        _applied.Clear();
    }

    // ---- The account ----

    std::string Name(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset, std::int32_t upgrade = 0) const
    {
        if (_options.Names)
            return _options.Names(asset, upgrade);
        return NameOf(asset) + (upgrade > 0 ? "+" + std::to_string(upgrade) : "");
    }

    std::string BuffsOf(Fighter& fighter) const
    {
        std::string text;
        for (const auto& [data, buff] : fighter.Buffs().Items())
            if (buff)
                text += (text.empty() ? "" : ", ") + Name(data) + " " + std::to_string(buff->Value());
        return text.empty() ? std::string("none") : text;
    }

    // The names of the items from index `from` on.
    std::vector<std::string> Names(const std::vector<HeldItem>& items, std::size_t from) const
    {
        std::vector<std::string> names;
        names.reserve(items.size() - from);
        for (std::size_t i = from; i < items.size(); ++i)
            names.push_back(Name(items[i].Data, items[i].Upgrade));
        return names;
    }

    // What a reader is told changed: the place, and the figures and activity read only to say so
    // (a step without a reader reads the place alone, Follow).
    PlayerGlance Glance() const
    {
        PlayerGlance view;
        ReadPlace(view);
        view.Health = _player->Health();
        view.Silver = _player->Silver();
        view.Energy = _player->EnergyMeta();
        view.Activity = _player->Activity().get();
        return view;
    }

    // The player's depth and room index. Most steps leave the player where the last one found it:
    // then neither is taken nor the level's rooms searched again (a level keeps its rooms and
    // their order from its making on), and only its depth is read anew.
    [[gnu::always_inline]] void ReadPlace(PlayerGlance& view) const
    {
        const auto& levelRef = _player->LevelRef();
        const auto& roomRef = _player->LocationRef();
        if (!Sys::SameOwner(levelRef, _place.LevelRef) || !Sys::SameOwner(roomRef, _place.RoomRef)) {
            _place.LevelRef = levelRef;
            _place.RoomRef = roomRef;
            const auto level = levelRef.lock();
            const auto room = roomRef.lock();
            _place.At = level.get();
            _place.Room = level && room ? IndexOf(*level, *room) : -1;
        }
        if (_place.At == nullptr || levelRef.expired())
            return;
        view.Depth = _place.At->Depth();
        if (!roomRef.expired())
            view.Room = _place.Room;
    }

    template <class Items>
    static std::vector<HeldItem> HeldOf(const Items& items)
    {
        std::vector<HeldItem> held;
        held.reserve(items.size());
        for (const auto& item : items)
            held.push_back(HeldItem{item->Data(), item->Upgrade()});
        return held;
    }

    // True when `items` still holds what `seen` recorded, item for item. Read through each item's
    // entry (what Data() and Upgrade() answer from), so no data reference is copied per step.
    template <class Items>
    static bool Holds(const std::vector<HeldItem>& seen, const Items& items)
    {
        if (seen.size() != items.size())
            return false;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const auto& entry = items[i]->Entry();
            if (seen[i].Data.get() != (entry ? entry->Item.get() : nullptr) ||
                seen[i].Upgrade != (entry ? entry->Upgrade : 0))
                return false;
        }
        return true;
    }

    PlayerView View() const
    {
        PlayerView view;
        static_cast<PlayerGlance&>(view) = Glance();
        view.Deck = HeldOf(_player->Cards());
        view.Relics = HeldOf(_player->Relics());
        view.Potions = HeldOf(_player->Potions());
        return view;
    }

    static std::int32_t IndexOf(const Level& level, const Location& room)
    {
        const auto& rooms = level.Locations();
        for (std::size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i].get() == &room)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    static std::string RoomText(const Location& room, std::int32_t index)
    {
        std::string kinds;
        for (const auto& activity : room.Activities())
            if (activity)
                kinds += (kinds.empty() ? "" : ", ") + Sys::EnumToString(activity->LocationType());
        // Content that has no activity (yet) is named as it lies in the room.
        if (kinds.empty())
            for (const auto& obj : room.Content())
                if (obj)
                    kinds += (kinds.empty() ? "" : ", ") + Sys::EnumToString(obj->Type()) + " without activity";
        if (kinds.empty() && room.IsStart())
            kinds = "Start";
        return "room " + std::to_string(index) + " (" + (kinds.empty() ? std::string("empty") : kinds) + ")";
    }

    // The counters' part of following the player to `now`: a level first reached, a room entered.
    struct Moved {
        bool Level = false;
        bool Room = false;
    };
    [[gnu::always_inline]] Moved Track(const PlayerGlance& now)
    {
        Moved moved;
        if (now.Depth != _view.Depth && now.Depth >= 0) {
            _depthsSeen.insert(now.Depth);
            moved.Level = true;
        }
        if ((now.Room != _view.Room || now.Depth != _view.Depth) && now.Room >= 0) {
            ++_roomsEntered;
            moved.Room = true;
        }
        return moved;
    }

    // A step without a reader (every step of a raid without a listener): the counters and the
    // glance's place follow the player, in line, with no call on the way.
    [[gnu::always_inline]] void Follow()
    {
        PlayerGlance now;
        ReadPlace(now);
        Track(now);
        static_cast<PlayerGlance&>(_view) = now;
    }

    // What changed for the player in the step, after the step's own lines, for its reader.
    void Observe(std::vector<std::string>& lines)
    {
        // Most steps leave the items as they were: they are copied only when they changed.
        const PlayerGlance now = Glance();
        const Moved moved = Track(now);
        if (moved.Level) {
            const auto level = _player->Level();
            lines.push_back("level " + std::to_string(now.Depth + 1) + ": " + std::to_string(level->Locations().size()) +
                            " rooms" + (level->IsFinal() ? ", the last level" : ""));
        }
        if (moved.Room)
            lines.push_back("enters " + RoomText(*_player->Location(), now.Room));
        const auto change = [&lines](const char* what, std::int32_t before, std::int32_t after) {
            if (before != after)
                lines.push_back(std::string(what) + " " + std::to_string(before) + " -> " + std::to_string(after));
        };
        change("health", _view.Health, now.Health);
        change("silver", _view.Silver, now.Silver);
        change("energy", _view.Energy, now.Energy);
        // The item lists are followed only to name what was gained and lost: a step without a
        // reader (and so every step of a raid without a listener) leaves them as they were (Follow).
        const auto items = [&lines, this](const char* what, std::vector<HeldItem>& seen, const auto& live) {
            if (Holds(seen, live))
                return;
            std::vector<HeldItem> afterItems = HeldOf(live);
            // A lead both lists share changes neither what was gained nor what was lost, nor
            // their order: only the rest is named and compared.
            std::size_t shared = 0;
            while (shared < seen.size() && shared < afterItems.size() && seen[shared] == afterItems[shared])
                ++shared;
            const auto before = Names(seen, shared);
            const auto after = Names(afterItems, shared);
            if (const auto gained = Added(before, after); !gained.empty())
                lines.push_back(std::string("gains ") + what + ": " + Join(gained));
            if (const auto lost = Added(after, before); !lost.empty())
                lines.push_back(std::string("loses ") + what + ": " + Join(lost));
            seen = std::move(afterItems);
        };
        items("cards", _view.Deck, _player->Cards());
        items("relics", _view.Relics, _player->Relics());
        items("potions", _view.Potions, _player->Potions());
        if (now.Activity != _view.Activity) {
            if (const auto& activity = _player->Activity())
                lines.push_back("joins the " + Sys::EnumToString(activity->LocationType()) + " activity");
        }
        // The item lists were brought up to date above, in place, where a reader names them.
        static_cast<PlayerGlance&>(_view) = now;
    }

    // ---- The policy ----

    void Act()
    {
        // A fallen hero leaves the raid, as the player does from the defeat screen.
        if (_player->IsDead() && !_player->IsLeaved() && !_tried.Contains(Tried::EStep::Finish)) {
            _tried.Insert(Tried::EStep::Finish);
            Do(Make<FinishRaidCommand>(), "leaves the raid, defeated");
            return;
        }
        if (_player->IsDead() || _player->IsLeaved() || !_player->IsJoined()) {
            Do(nullptr, "wait");
            return;
        }
        // A question of a card, potion, relic or event is answered before anything else, as its
        // screen stays in front until then.
        // Read in place, as most steps have no question: the one answered is held through its step.
        if (const auto& dialogs = _player->Dialogs(); !dialogs.empty())
            if (const auto dialog = Sys::CachedPointerCast<CardDialog>(dialogs.front()))
                if (Answer(*dialog))
                    return;
        const auto& activity = _player->Activity();
        if (activity != _current) {
            _current = activity;
            _tried.Clear();
            _bought = false;
        }
        // Read in place: a fight's step names its battle in a command only for a creature's turn,
        // and that one takes an owner of it then.
        if (auto* battle = activity ? const_cast<Raid::Battle*>(activity->AsBattle()) : nullptr) {
            // By id: a finished battle's memory may hold the next one.
            if (battle->Id() != _battleSeen) {
                _battleSeen = battle->Id();
                ++_battles;
                for (const auto& relic : _player->Relics())
                    if (relic && relic->Data())
                        _relicsInBattle.Add(relic->Data());
            }
            if (battle->Status() == EBattleStatus::Looting) {
                // Held through the claim's steps, which may end it.
                const auto held = BattleOf(activity);
                return Claim(held->GetLoot(_player));
            }
            if (battle->IsActive())
                return Fight(activity, *battle);
        }
        if (activity && !activity->IsFinished()) {
            if (const auto looting = Sys::CachedPointerCast<LootingActivity>(activity);
                looting && looting->Results())
                return Claim(looting->Results()->Get(_player));
            if (const auto stall = Sys::CachedPointerCast<DungeonStallActivity>(activity); stall && !_bought) {
                _bought = true;
                if (BuyFirstAffordable(*stall))
                    return;
            }
            if (const auto event = Sys::CachedPointerCast<EventActivity>(activity))
                if (Choose(event->GetEvent(*_player)))
                    return;
            if (const auto upgrade = Sys::CachedPointerCast<UpgradeActivity>(activity))
                if (UpgradeFirst(*upgrade))
                    return;
        }
        Walk();
    }

    // Claims the loot: the first allowed cards, potions and relics, every token and currency.
    void Claim(const std::shared_ptr<LootResult>& loot)
    {
        auto cmd = Make<ClaimLootCommand>();
        cmd->Location = "Loot";
        if (loot && !_tried.Contains(Tried::EStep::Claim)) {
            const auto first = [](std::size_t size, std::int32_t allowed) {
                const std::size_t count = std::min(size, static_cast<std::size_t>(std::max(allowed, 0)));
                Sys::Array<std::int32_t> indices(count);
                for (std::size_t i = 0; i < count; ++i)
                    indices[i] = static_cast<std::int32_t>(i);
                return indices;
            };
            cmd->CardIndices = first(loot->Cards().size(), loot->CardsAllowed());
            cmd->PotionIndices = first(loot->Potions().size(), loot->PotionsAllowed());
            cmd->RelicIndices = first(loot->Relics().size(), loot->RelicsAllowed());
            cmd->TokenIndices = first(loot->Tokens().size(), static_cast<std::int32_t>(loot->Tokens().size()));
            cmd->CurrencyIndices =
                first(loot->Currencies().size(), static_cast<std::int32_t>(loot->Currencies().size()));
            _tried.Insert(Tried::EStep::Claim);
            if (Do(cmd, "claims the loot"))
                return;
        }
        // A claim the loot refuses: take nothing and go on.
        if (!_tried.Contains(Tried::EStep::ClaimNothing)) {
            _tried.Insert(Tried::EStep::ClaimNothing);
            if (Do(Make<ClaimLootCommand>(), "leaves the loot"))
                return;
        }
        Walk();
    }

    // `battle` is what `activity` (the player's) holds.
    void Fight(const std::shared_ptr<Activity>& activity, Raid::Battle& battle)
    {
        // Lent by the session's sight of the sides: nothing below changes the battle before the
        // step's one command, which holds the fighters it names. What the account reads of them
        // after the step is held for it (a listener's steps only).
        const LentCreatures& creatures = _sides.Creatures(battle, *_player);
        const LentPlayer fighter = _sides.Player(battle);
        if (!fighter || fighter->IsTurnEnded()) {
            // The creatures act when told, one command each, as the client drives their turns.
            for (const auto& creature : creatures) {
                if (creature->IsDormant() || creature->IsTurnEnded())
                    continue;
                if (_tried.Contains(Tried::EKind::Creature, creature->Id(), creature->Turn()))
                    continue;
                _tried.Insert(Tried::EKind::Creature, creature->Id(), creature->Turn());
                const std::int32_t health = fighter ? _player->Health() : 0;
                const auto cmd = _creatureTurn.Take();
                cmd->Fighter = creature.Held();
                cmd->Battle = std::shared_ptr<Raid::Battle>(activity, &battle);
                const auto data = creature->Data();
                const auto what = [this, &data] { return Name(data) + " acts"; };
                const auto hero = _telling && fighter ? fighter.Held() : nullptr;
                Do(cmd.Held(), what, [&](bool accepted) {
                    if (_telling && accepted && hero && hero->Health() != health)
                        _lines.push_back("  the hero takes " + std::to_string(health - hero->Health()));
                });
                return;
            }
            Do(nullptr, "wait");
            return;
        }
        if (fighter->Turn() != _turnSeen) {
            _turnSeen = fighter->Turn();
            _tried.Clear();
            if (_telling) {
                _lines.push_back("turn " + std::to_string(fighter->Turn()) + ": health " +
                                 std::to_string(fighter->Health()) + "/" + std::to_string(fighter->HealthMax()) +
                                 ", energy " + std::to_string(fighter->Energy()) + ", buffs " + BuffsOf(*fighter));
                for (const auto& creature : creatures) {
                    if (creature->IsDormant())
                        continue;
                    const auto* entry = creature->Intent() ? creature->Intent()->PeekAbilityEntry() : nullptr;
                    _lines.push_back("  " + Name(creature->Data()) + " " + std::to_string(creature->Health()) +
                                     "/" + std::to_string(creature->HealthMax()) + ", intends " +
                                     (entry ? Sys::EnumToString(entry->Intent) : std::string("nothing")) +
                                     ", buffs " + BuffsOf(*creature));
                }
            }
        }
        const auto enemy = FirstEnemy(creatures);
        if (enemy && DrinkPotion(creatures, fighter, enemy))
            return;
        if (enemy) {
            // Skills first when a creature means to attack (its block holds), else attacks first.
            // The first attacker settles it: the intents of the creatures after it are not read.
            bool threatened = false;
            for (const auto& creature : creatures) {
                const auto* entry = !creature->IsDormant() && creature->Intent()
                                        ? creature->Intent()->PeekAbilityEntry()
                                        : nullptr;
                threatened = entry && HasAnyFlag(entry->Intent, Resources::EIntent::Attack);
                if (threatened)
                    break;
            }
            const auto first = threatened ? Resources::ECardType::Skill : Resources::ECardType::Attack;
            for (const bool preferred : {true, false}) {
                // The hand is only read until the one card is chosen.
                for (const auto& card : fighter->Active()) {
                    // The type first: a card of the other pass need not be asked whether it is usable.
                    if (!card)
                        continue;
                    const auto& peek = card->Data();
                    if (!peek || (peek->Type == first) != preferred)
                        continue;
                    // Taken from the hand just now, so the hand need not be searched for it again.
                    if (!fighter->IsCardUsable(*card, false))
                        continue;
                    if (_tried.Contains(Tried::EKind::Card, card->Id()))
                        continue;
                    _tried.Insert(Tried::EKind::Card, card->Id());
                    // Held past the step, by the command: playing a card can draw others into the
                    // hand while it runs, and the account names the card as it was chosen.
                    const auto cmd = _useCard.Take();
                    cmd->Card = card;
                    const auto data = peek;
                    const std::int32_t before = enemy->Health();
                    // A card for its own fighter is played on the hero, every other on the enemy.
                    const bool own = data->Target == Resources::ETarget::Self;
                    cmd->Target = own ? FighterPtr(fighter.Held()) : FighterPtr(enemy.Held());
                    const auto target = own ? nullptr : enemy->Data();
                    const auto what = [this, &data, own, &target] {
                        return "plays " + Name(data) + " on " + (own ? std::string("the hero") : Name(target));
                    };
                    const auto told = _telling ? enemy.Held() : nullptr;
                    Do(cmd.Held(), what, [&](bool accepted) {
                        if (accepted)
                            _cardsPlayed.Add(cmd->Card->Data());
                        TellDamage(accepted, told.get(), before);
                    });
                    return;
                }
            }
        }
        _held.clear();
        for (const auto& card : fighter->Active())
            if (auto data = card ? card->Data() : nullptr)
                _held.push_back(std::move(data));
        if (Do(_endOfTurn.Take().Held(), "ends the turn"))
            for (const auto& data : _held)
                _cardsHeld.Add(data);
        _held.clear();
    }

    // A potion for the hero when the hero is down to half its health or less; any other on the
    // first enemy then, or in a battle with an elite creature. Each potion is tried once a turn.
    bool DrinkPotion(const LentCreatures& creatures, const LentPlayer& fighter, const LentCreature& enemy)
    {
        // Both read only once a potion is weighed, and then once: most steps of a fight have none
        // left untried, and the reads change nothing.
        std::optional<bool> hurt;
        const auto isHurt = [&] {
            // The hero's figures are its player's: read from the player held here, without the
            // fighter's look-up of its owner for each.
            if (!hurt)
                hurt = _player->Health() * 2 <= _player->HealthMax();
            return *hurt;
        };
        std::optional<bool> elite;
        const auto isElite = [&] {
            if (elite)
                return *elite;
            elite = false;
            // A creature's data is a copy each time it is asked for: asked once per creature.
            for (const auto& creature : creatures) {
                if (*elite)
                    break;
                if (creature->IsDormant())
                    continue;
                const auto data = creature->Data();
                elite = data && data->Kind == Resources::EBattleKind::Elite;
            }
            return *elite;
        };
        for (const auto& potion : _player->Potions()) {
            // The data read in place through the potion's entry (what Data() answers from): most
            // potions are passed over, and the one chosen takes its own owner of it below.
            const auto* entry = potion ? potion->Entry().get() : nullptr;
            const Resources::Potion* peek = entry ? entry->Item.get() : nullptr;
            if (!peek)
                continue;
            const bool own = peek->Target == Resources::ETarget::Self;
            // The rule before the list of the tried: neither read changes anything, and the rule
            // passes over most potions of most steps (the hero is seldom hurt).
            if ((!isHurt() && (own || !isElite())) || _tried.Contains(Tried::EKind::Potion, potion->Id()))
                continue;
            const auto data = entry->Item;
            _tried.Insert(Tried::EKind::Potion, potion->Id());
            auto cmd = Make<UsePotionCommand>();
            cmd->Potion = potion;
            cmd->Target = own ? FighterPtr(fighter.Held()) : FighterPtr(enemy.Held());
            const std::int32_t before = enemy->Health();
            const std::int32_t upgrade = potion->Upgrade();
            const auto target = own ? nullptr : enemy->Data();
            const auto what = [this, &data, upgrade, own, &target] {
                return "uses " + Name(data, upgrade) + " on " + (own ? std::string("the hero") : Name(target));
            };
            const auto told = _telling ? enemy.Held() : nullptr;
            Do(cmd, what, [&](bool accepted) {
                if (accepted)
                    _potionsUsed.Add(data);
                TellDamage(accepted, told.get(), before);
            });
            return true;
        }
        return false;
    }

    // What an accepted play did to the enemy's health (`enemy`: held for a listener's steps).
    void TellDamage(bool accepted, const CreatureFighter* enemy, std::int32_t before)
    {
        if (_telling && accepted && enemy && enemy->Health() != before)
            _lines.push_back("  " + Name(enemy->Data()) + " takes " + std::to_string(before - enemy->Health()));
    }

    // The first candidates, as many as the dialog takes at most (at least its least).
    bool Answer(const CardDialog& dialog)
    {
        if (_tried.Contains(Tried::EKind::Dialog, dialog.Id()))
            return false;
        _tried.Insert(Tried::EKind::Dialog, dialog.Id());
        const auto& candidates = dialog.Candidates();
        const std::int32_t wanted = std::max({dialog.AmountMax(), dialog.AmountMin(), 0});
        const std::size_t count = std::min(candidates.size(), static_cast<std::size_t>(wanted));
        Sys::Array<std::uint32_t> ids(count);
        // The chosen cards as they were chosen, for the text: the step may change the dialog's
        // candidates, and the text is named only when something reads it.
        std::vector<HeldItem> chosen;
        chosen.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            ids[i] = candidates[i].Id;
            chosen.push_back(HeldItem{candidates[i].Card, candidates[i].Upgrade});
        }
        const HeldItem asked{dialog.Item(), dialog.Upgrade()};
        const auto what = [this, &chosen, &asked] {
            const auto names = Names(chosen, 0);
            return "answers " + Name(asked.Data, asked.Upgrade) + " with " +
                   (names.empty() ? std::string("nothing") : Join(names));
        };
        Do(Sys::MakeShared<ApplyCardDialogCommand>(std::move(ids)), what);
        return true;
    }

    bool BuyFirstAffordable(DungeonStallActivity& stall)
    {
        const auto inventory = stall.GetInventory(*_player);
        if (!inventory)
            return false;
        const std::int32_t silver = _player->Silver();
        if (_telling) {
            std::string offers;
            const auto list = [this, &offers](const auto& items) {
                for (const auto& item : items)
                    if (item && item->Proto)
                        offers += (offers.empty() ? "" : ", ") + Name(item->Proto->Item) + " " +
                                  std::to_string(item->FinalPrice);
            };
            list(inventory->CardsColored());
            list(inventory->CardsColorless());
            list(inventory->Relics());
            list(inventory->Potions());
            _lines.push_back("the stall offers " + (offers.empty() ? std::string("nothing") : offers) +
                             " (silver " + std::to_string(silver) + ")");
        }
        const auto offer = [&](const auto& items, auto set) {
            for (const auto& item : items)
                if (item && item->Proto && item->FinalPrice <= silver) {
                    auto cmd = Make<BuyItemCommand>();
                    set(*cmd, item->Proto);
                    // Named only when something reads the text; what is named is held here, as the
                    // purchase takes the item off the stall's list.
                    const auto what = [this, data = item->Proto->Item, price = item->FinalPrice] {
                        return "buys " + Name(data) + " for " + std::to_string(price) + " silver";
                    };
                    Do(cmd, what);
                    return true;
                }
            return false;
        };
        if (offer(inventory->CardsColored(), [](BuyItemCommand& c, const auto& p) { c.Card = p; }) ||
            offer(inventory->CardsColorless(), [](BuyItemCommand& c, const auto& p) { c.Card = p; }) ||
            offer(inventory->Relics(), [](BuyItemCommand& c, const auto& p) { c.Relic = p; }) ||
            offer(inventory->Potions(), [](BuyItemCommand& c, const auto& p) { c.Potion = p; }))
            return true;
        _lines.push_back("buys nothing");
        return false;
    }

    // The first choice of the event that is allowed and not tried yet.
    bool Choose(const std::shared_ptr<Raid::Event>& event)
    {
        if (!event || event->IsFinished())
            return false;
        // The event's own choices open it; a block after a choice is left (as a client's screen
        // offers only the way out there). Read where they lie, in that order: the data held here
        // keeps its names while the chosen one is sent.
        const std::int32_t block = event->ChoicesBlockId();
        const auto offered = event->Data();
        const auto tryChoice = [&](const std::string& choice) {
            if (_tried.Contains(block, choice) || !event->IsChoiceAllowed(choice))
                return false;
            _tried.Insert(block, choice);
            auto cmd = Make<EventChoiceCommand>();
            cmd->Event = event;
            cmd->Codename = choice;
            // The event's data as it was chosen from, named only when something reads the text.
            const auto data = event->Data();
            Do(cmd, [this, &choice, &data] { return "chooses " + choice + " in " + Name(data); });
            return true;
        };
        if (offered && block == 0)
            for (const auto& condition : offered->Conditions)
                if (condition && tryChoice(condition->Codename))
                    return true;
        for (const char* leave : {"LeaveFinal", "Leave"})
            if (tryChoice(std::string(leave)))
                return true;
        return false;
    }

    bool UpgradeFirst(UpgradeActivity& activity)
    {
        if (activity.UpgradesLeft() < 1)
            return false;
        for (const auto& card : _player->Cards()) {
            if (!card || !card->CanUpgrade())
                continue;
            auto cmd = Make<UpgradeCardCommand>();
            cmd->Card = card;
            // The card's data as it was chosen, named only when something reads the text.
            const auto what = [this, data = card->Data()] { return "upgrades " + Name(data); };
            Do(cmd, what);
            return true;
        }
        return false;
    }

    // Towards the nearest room not visited yet (the way down last), then down or out.
    void Walk()
    {
        const auto level = _player->Level();
        const auto here = _player->Location();
        if (!level || !here) {
            Finish();
            return;
        }
        LocationPtr target;
        std::size_t best = 0;
        // The way down, as the level showed it on arrival (a room's content turns into its
        // activities once entered).
        if (_downLevel != level.get()) {
            _downLevel = level.get();
            const auto downs = level->GetPassageLocations(true);
            _down = downs.empty() ? nullptr : downs.front();
        }
        const LocationPtr down = _down;
        // The player's ways to every room, under the player's rule, as one walk: each the room
        // count of the way the player's own search finds (0: none).
        const Pathfinder* ways = level->Pathfinder();
        if (ways)
            ways->WayLengths(*here, [this](const Location& room) { return _player->CheckPassability(room); },
                             _wayLengths);
        const auto wayTo = [ways, this](const Location& room) -> std::size_t {
            const std::int32_t at = ways ? ways->Find(room) : -1;
            return at < 0 ? 0 : static_cast<std::size_t>(_wayLengths[static_cast<std::size_t>(at)]);
        };
        for (const auto& room : level->Locations()) {
            if (!room || room == here || room == down)
                continue;
            if (room->IsVisited(*_player) || _tried.Contains(Tried::EKind::Move, room->Id()))
                continue;
            const std::size_t length = wayTo(*room);
            if (length == 0)
                continue;
            if (!target || length < best) {
                target = room;
                best = length;
            }
        }
        if (!target && down && down != here && !_tried.Contains(Tried::EKind::Move, down->Id()) && wayTo(*down) != 0)
            target = down;
        if (target) {
            _tried.Insert(Tried::EKind::Move, target->Id());
            const auto cmd = _move.Take();
            cmd->Where = target;
            const std::int32_t index = IndexOf(*level, *target);
            Do(cmd.Held(), [index] { return "moves to room " + std::to_string(index); });
            return;
        }
        const auto& activity = _player->Activity();
        if (!level->IsFinal() && activity &&
            activity->LocationType() == ELocation::PassageDown && !_tried.Contains(Tried::EStep::Down)) {
            _tried.Insert(Tried::EStep::Down);
            auto cmd = Make<ExecuteActionCommand>();
            cmd->Action = ELocation::PassageDown;
            if (Do(cmd, "takes the way down"))
                return;
        }
        Finish();
    }

    void Finish()
    {
        if (Do(Make<FinishRaidCommand>(), "finishes the raid"))
            _finished = true;
    }

    RaidOptions _options;
    std::shared_ptr<PackResources> _manager;
    std::shared_ptr<PayingProxies> _proxies;
    std::shared_ptr<DungeonInfo> _dungeon;
    std::shared_ptr<IContentGenerator> _generator;
    std::unique_ptr<RaidWorld> _world = NewWorld();
    // The world's root, read at every step without the typed look-up's cast and owner: the world
    // holds it from its making to its end, and a reload takes it anew with the loaded world.
    const Root* _root = _world->Root().get();
    Tidewell::WorldChanges _changes;
    std::shared_ptr<Player> _player;

    WorldSerializer::Options _serverOptions;
    WorldSerializer::Options _clientOptions;
    std::unique_ptr<RaidWorld> _replica;
    std::unique_ptr<WorldSerializer> _out;
    std::unique_ptr<WorldSerializer> _in;
    // Each step's packet and the replica's change set, kept to reuse their memory.
    std::vector<std::uint8_t> _packet;
    Tidewell::WorldChanges _applied;
    std::uint32_t _checksum = 0;

    const std::function<void(const StepRecord&)>* _onStep = nullptr;
    // Someone hears the steps: without a listener (balance runs) no step's text is built.
    bool _telling = true;
    std::vector<std::string> _lines;
    PlayerView _view;
    // Where ReadPlace last found the player, held weakly: it keeps no object alive.
    struct Place {
        std::weak_ptr<Level> LevelRef;
        std::weak_ptr<Location> RoomRef;
        const Level* At = nullptr;
        std::int32_t Room = -1;
    };
    mutable Place _place;
    std::int32_t _steps = 0;
    std::int32_t _roomsEntered = 0;
    std::int32_t _battles = 0;
    std::int32_t _battleSteps = 0;
    std::int32_t _refusedInARow = 0;
    std::string _lastCommand;
    std::set<std::int32_t> _depthsSeen;
    bool _finished = false;
    AssetCounts _cardsPlayed;
    AssetCounts _cardsHeld;
    AssetCounts _potionsUsed;
    AssetCounts _relicsInBattle;
    // The creatures and the hero's fighter of the battle a fight's step reads.
    SidesSight _sides;
    // The hand at the end of a turn, kept for its memory.
    std::vector<std::shared_ptr<Resources::Card>> _held;

    // The policy's memory of the current activity: what it tried there.
    std::shared_ptr<Activity> _current;
    Tried _tried;
    bool _bought = false;
    std::uint32_t _battleSeen = 0;
    const void* _downLevel = nullptr;
    LocationPtr _down;
    std::int32_t _turnSeen = -1;
    // The walk's way lengths, kept for their memory.
    std::vector<std::int32_t> _wayLengths;
    // The commands of the frequent steps, each object kept for the next step of its kind.
    KeptCommand<UseCardCommand> _useCard;
    KeptCommand<CreatureTurnCommand> _creatureTurn;
    KeptCommand<EndOfTurnCommand> _endOfTurn;
    KeptCommand<MoveCommand> _move;
};

} // namespace

RaidSummary PlayRaid(const Pack& pack, const RaidOptions& options, const std::function<void(const StepRecord&)>& onStep)
{
    // The process-wide type tables are filled once, before any raid uses them.
    ScriptTypes::Instantiate();
    (void)Registry::Instance();
    Session session(pack, options);
    return session.Play(onStep);
}

std::vector<std::string> Describe(const RaidSummary& summary)
{
    return {
        "result: " + summary.Result + (summary.Ended ? "" : " (the raid has not ended)"),
        "steps " + std::to_string(summary.Steps) + ", rooms entered " + std::to_string(summary.RoomsEntered) +
            ", levels " + std::to_string(summary.Levels) + ", battles " + std::to_string(summary.Battles),
        "health " + std::to_string(summary.Health) + ", silver " + std::to_string(summary.Silver) + ", deck " +
            std::to_string(summary.DeckSize) + " cards",
        "world checksum " + Hex(summary.Checksum),
    };
}

} // namespace Raid::Headless
