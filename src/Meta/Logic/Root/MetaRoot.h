#pragma once
// `Meta.Root`: the root object of the meta world, one player's village profile. Every other object
// of the profile hangs from one of its fields, and every change to the profile is a world command
// whose handler is a method of the root (MetaCommands.h).
//
// Stored and replicated: the fields up to _playerPrefs, in their registered order. The game data,
// the profile's generator and the clock are run-time bindings, set at construction and after every
// load (ConstructNoGenerate, then Initialize()); the generator restarts from PseudoSeed then.
// The profile's other parts (acts, buildings, quests, offers, live-ops modes, dragon power,
// customization, village characters) join its fields with their features.
// Registered "Vorlenmark.Meta.Root".

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Sys {
class IRandom;
}
namespace Common {
class LocalPlayerPrefs;
class IPlayerPrefs;
class Wallet;
} // namespace Common
namespace Meta::Resources {
class DataRoot;
class Hero;
} // namespace Meta::Resources

namespace Meta {

// Stages below 255 form the main tutorial; the *Finished stages are never stored.
enum class ETutorialStage : std::int32_t {
    Dungeon1 = 0,
    Village = 1,
    RaidStart = 2,
    Dungeon2 = 3,
    Quests = 4,
    TownHall = 5,
    MagicTower = 6,
    Reserved0 = 7,
    FinishedRelease1 = 255,
    DragonPower = 256,
    Nickname = 257,
    FinishedMainPart = 258,
    DailyDungeon = 259,
    DailyDungeonFinished = 260,
    DragonHeart = 261,
    DragonHeartFinished = 262,
    PvpArena = 263,
    PvpArenaFinished = 264,
    ThreeStars = 265,
    ThreeStarsFinished = 266,
    NewAct = 267,
    NewActFinished = 268,
    Disabled = 2147483647,
};
SYS_TYPE_OF(ETutorialStage);

enum class ERootFlags : std::int32_t { None = 0, IsLiveOpsAdmin = 1, IsDungeonTokensGiven = 2 };
SYS_TYPE_OF(ERootFlags);
SYS_FLAG_ENUM(ERootFlags);

// True when the two values share a bit: how the meta world tests its flag enumerations.
template <class E>
constexpr bool IsAnySet(E mask, E flags) noexcept
{
    return HasAnyFlag(mask, flags);
}

// One energy pool.
struct EnergyParams {
    SYS_TYPE(EnergyParams)

    std::int32_t Value = 0;
    // The timed refill stops here.
    std::int32_t Max = 0;
    // Unix seconds of the last refill tick; 0 before the first.
    std::int64_t TickTmLast = 0;
};

// The narrow view of the root that the profile's objects keep.
class IMetaDataAccessor {
public:
    virtual ~IMetaDataAccessor() = default;

    // The current UTC time (Sys::DateTime::UtcNow, which tests replace).
    virtual Sys::DateTime ServerTime() const { return Sys::DateTime::UtcNow(); }
    virtual std::shared_ptr<Resources::DataRoot> Data() const = 0;
    virtual std::shared_ptr<Resources::Hero> Hero() const = 0;
    virtual std::shared_ptr<Common::Wallet> Wallet() const = 0;
    virtual std::shared_ptr<Common::IPlayerPrefs> PlayerPrefs() const = 0;
};

class Root final : public Tidewell::WorldRootObject, public IMetaDataAccessor {
    SYS_OBJECT(Root)

public:
    struct VersionInfo {
        std::int32_t Major;
        std::int32_t Minor;
        std::int32_t Patch;
    };
    // The profile's stored form; older majors are upgraded up to it.
    static constexpr VersionInfo Version{71, 0, 0};
    static constexpr std::string_view FingerPrintAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::int32_t FingerPrintLength = 8;
    // The source of the starting dungeon tokens in the wallet's reports.
    static constexpr std::string_view ConstructLocation = "Construct";

    explicit Root(Sys::Blank b) noexcept;
    // Registers the command handlers; runs without outside data (the type registry builds a
    // throwaway world of this type).
    explicit Root(Tidewell::IWorld& world);
    ~Root() override;

    // ---- Construction and binding ----

    // A new profile. The pools start at their maximum times energyCoeff (single precision,
    // truncated toward zero).
    void Construct(std::string userId, std::int32_t seed, std::shared_ptr<Resources::DataRoot> mdata,
                   std::shared_ptr<Resources::Hero> hero, float energyCoeff);
    // The game data, at construction and after every load.
    void ConstructNoGenerate(std::shared_ptr<Resources::DataRoot> mdata);
    // The profile's generator, reseeded with PseudoSeed.
    void Initialize();
    // Binds an object that a load or a replica packet added.
    void Initialize(Tidewell::WorldObject& obj) override;
    const Sys::TypeInfo* EventsParentType() const override;
    // Registers every command handler (again: a registration replaces the handler of its type).
    void RegisterCommands();

    void EnsurePlayerPrefs();
    // Credits the data's starting dungeon tokens once per profile (also to profiles made before
    // the flag existed).
    void EnsureInitialDungeonTokens();

    // The seed of the profile's generator: CRC-32 of the fingerprint's UTF-8 bytes with the
    // register started at the world's step, XOR the construction seed.
    std::int32_t PseudoSeed() const;
    // The wallet's change callback: one WalletChangedEvent with the changes and the source.
    void OnWalletChange(const std::string& source, std::span<const Common::Resources::PriceEntry> changes);

    // ---- Data ----

    const std::string& UserId() const noexcept { return _userId; }
    const std::string& StoreName() const noexcept { return _storeName; }
    const std::string& FingerPrint() const noexcept { return _fingerPrint; }
    std::int32_t Seed() const noexcept { return _seed; }
    const std::string& Nickname() const noexcept { return _nickname; }
    ETutorialStage TutorialStage() const noexcept { return _tutorialStage; }
    ERootFlags Flags() const noexcept { return _flags; }
    bool IsLiveOpsAdmin() const noexcept { return IsAnySet(_flags, ERootFlags::IsLiveOpsAdmin); }
    const Sys::Dictionary<Common::Resources::ECurrency, EnergyParams>& EnergyPools() const noexcept { return _energyParams; }
    std::int64_t TickTm() const noexcept { return _tickTm; }
    std::int32_t Gold() const;
    std::int32_t Silver() const;
    // _userId + "_" + _fingerPrint.
    std::string UserFingerPrint() const;
    const std::shared_ptr<Sys::IRandom>& Random() const noexcept { return _random; }

    std::shared_ptr<Resources::DataRoot> Data() const override { return _mdata; }
    std::shared_ptr<Resources::Hero> Hero() const override { return _hero; }
    std::shared_ptr<Common::Wallet> Wallet() const override { return _wallet; }
    std::shared_ptr<Common::IPlayerPrefs> PlayerPrefs() const override;

private:
    std::string _userId;
    std::string _storeName;
    std::string _fingerPrint;
    std::int32_t _seed = 0;
    std::string _nickname;
    ETutorialStage _tutorialStage = ETutorialStage::Dungeon1;
    std::shared_ptr<Common::Wallet> _wallet;
    Sys::Dictionary<Common::Resources::ECurrency, EnergyParams> _energyParams;
    std::shared_ptr<Resources::Hero> _hero;
    std::int64_t _tickTmDailyOffersLast = 0;
    std::int64_t _tickTmDungeonTokensLast = 0;
    ERootFlags _flags = ERootFlags::None;
    std::int64_t _tickTm = 0;
    bool _threeStarsTutorialCompleted = false;
    std::shared_ptr<Common::LocalPlayerPrefs> _playerPrefs;

    std::shared_ptr<Resources::DataRoot> _mdata;
    std::shared_ptr<Sys::IRandom> _random;
};

} // namespace Meta
