#pragma once
// `BattleBuff`: one buff on a fighter (the owner), made by the first application its collection
// admits (Buffs.h). It holds its value, its data, what applied it first, its expression context
// and, for a scripted buff in the writable world, its script. It counts down once per owner turn,
// at the turn's start or its end as its data says. Registered "Vorlenmark.Raid.BattleBuff".

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/EventsUser.h"

namespace Raid {

class BuffWrapper;
class StartTurnEvent;
class EndTurnEvent;

class BattleBuff : public EventsUser<Raid::Fighter> {
    SYS_OBJECT(BattleBuff)

public:
    // A value the buff treats as never running out (with InfinityIfVeryBig, above 32766).
    static constexpr std::int32_t InfinityValue = 32767;

    explicit BattleBuff(Sys::Blank b) noexcept;
    BattleBuff(Tidewell::IWorld& world, std::int32_t value, std::shared_ptr<Resources::Buff> data,
               const WorldObjectPtr& source, const FighterPtr& owner, std::shared_ptr<BattleContext> bcontext);
    ~BattleBuff() override;

    // Stores the raid's services and makes the context and, in the writable world, the script
    // (a missing script class raises Sys::InvalidCastException); also after a load.
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

    virtual FighterPtr Fighter() const { return Owner(); }
    virtual std::shared_ptr<Resources::Buff> Data() const { return _data; }
    virtual std::int32_t Value() const { return _value; }
    virtual std::shared_ptr<BuffContext> Context() const { return _context; }
    std::int32_t ValueBase() const noexcept { return _valueBase; }
    WorldObjectPtr Source() const { return _source.lock(); }
    // The base buff type of the data; Custom for any other buff.
    Resources::EBuff Type() const;
    // None for an embedded buff and in a read-only world.
    BuffWrapper* Script() const noexcept { return _wrapper.get(); }

    bool IsAlive() const;
    virtual bool IsInfinite() const;

    static bool CalcAlive(Resources::EAliveOp op, std::int32_t value) noexcept;
    static std::int32_t Stack(Resources::EStackOp op, std::int32_t value, std::int32_t valuePrev) noexcept;
    static std::int32_t Update(Resources::EUpdateOp op, std::int32_t value) noexcept;
    // Whether an application of `value` makes a buff the fighter does not hold yet.
    static bool NeedCreate(const Resources::Buff& data, std::int32_t value) noexcept;

    // Stacks an application onto this buff; false (nothing changed) when the new data does not
    // stack or this buff is infinite.
    bool Stack(const Resources::Buff& dataNew, std::int32_t value);
    // The once-per-turn step of the data's UpdateOp.
    void Update();
    bool ChangeValue(std::int32_t value);
    // The script's reaction to an application (failures are logged by the wrapper).
    void OnApply();
    // Tells the raid the buff took effect on these objects.
    void Activate(const WorldObjectPtr& target);
    void Activate(std::vector<WorldObjectPtr> targets);

    // "value", "base", "is_infinite"; then the buff's own variables.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

protected:
    // For test doubles: a buff without data or owner.
    explicit BattleBuff(Tidewell::IWorld& world);
    void OnDestroy() override;

private:
    void OnStartTurn(const StartTurnEvent& evt);
    void OnEndTurn(const EndTurnEvent& evt);

    std::int32_t _valueBase = 0;
    std::int32_t _value = 0;
    // What applied it first; weak, as it is often the owner itself.
    std::weak_ptr<Tidewell::WorldObject> _source;
    std::shared_ptr<Resources::Buff> _data;
    std::shared_ptr<BattleContext> _bcontext;
    std::shared_ptr<BuffContext> _context;
    std::unique_ptr<BuffWrapper> _wrapper;
    // The wrapper of a destroyed buff, kept until the buff itself goes.
    std::unique_ptr<BuffWrapper> _retired;
};

} // namespace Raid
