// The cards a creature holds in stasis are kept in its ability's variables: a whole-world save
// carries them, and the script built again over the loaded ability keeps them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../BattleDoubles.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Scripts/Abilities/AbilityScripts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"

namespace StasisSaveTest {

namespace Ab = Raid::Scripts::Abilities;

// A root that holds one ability and the cards it took.
class Vault final : public Tidewell::WorldRootObject {
    SYS_OBJECT(Vault)
public:
    explicit Vault(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Vault(Tidewell::IWorld& world) : WorldRootObject(world) {}
    const Sys::TypeInfo* EventsParentType() const override { return &Sys::TypeOf<Raid::RaidEvent>(); }

    std::shared_ptr<Raid::BattleAbility> _ability;
    std::vector<std::shared_ptr<Raid::BattleCard>> _cards;
};

TEST(StasisSave, TheCardsInStasisComeBackWithALoadedWorldAndAreNotForgotten)
{
    RaidDoubles::Scene scene; // the raid's services and assets
    Tidewell::World<Vault> world(0, Tidewell::EWorldFlags::FullMask);
    const auto vault = world.Root();
    vault->_ability = Tidewell::MakeObject<Raid::BattleAbility>(world.Stub(), nullptr, scene.battle, 0u);
    for (const char* name : {"Gem", "Crown"})
        vault->_cards.push_back(Tidewell::MakeObject<Raid::BattleCard>(world.Stub(), nullptr,
                                                                       scene.Item<Raid::Resources::Card>(name),
                                                                       nullptr, scene.battle));
    vault->IsDirty(true);
    {
        // What the script took, in its stored form.
        auto stasis = Sys::MakeShared<Ab::Stasis>();
        Raid::AbilityWrapper wrapper(scene.battle, stasis, vault->_ability);
        EXPECT_TRUE(stasis->CardsInStasis().empty());
        vault->_ability->Set(Ab::Stasis::CardsInStasisVar, Sys::Box::From(Ab::Stasis::CardList(vault->_cards)));
        ASSERT_EQ(stasis->CardsInStasis(), vault->_cards);
    }
    world.Sync();

    auto registry = Tidewell::Binary::TypeRegistry::Create(world, {}, Raid::Registry::Options().HalfFloatPrecision);
    ASSERT_FALSE(registry->HasErrors());
    const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(world, registry, scene.manager.get(),
                                                                               &Raid::Registry::Options());
    ASSERT_GT(saved.Length(), 0);
    const auto loaded = Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<Vault>(
        registry, scene.manager.get(), saved, nullptr, Raid::Registry::Options(), false);
    ASSERT_NE(loaded, nullptr);
    const auto copy = loaded->Root();
    ASSERT_NE(copy->_ability, nullptr);
    ASSERT_EQ(copy->_cards.size(), 2u);
    EXPECT_EQ(copy->_cards[1]->Data()->Name(), "Crown");

    // The script is built again over the loaded ability, as after every load.
    auto again = Sys::MakeShared<Ab::Stasis>();
    Raid::AbilityWrapper wrapper(scene.battle, again, copy->_ability);
    EXPECT_EQ(again->CardsInStasis(), copy->_cards);
}

} // namespace StasisSaveTest

SYS_DEFINE_TYPE(StasisSaveTest::Vault, "StasisSaveTest.Vault")
{
    using StasisSaveTest::Vault;
    t.Module("RaidDoubles").Base<Tidewell::WorldRootObject>();
    t.Field("_ability", &Vault::_ability).SerializeField();
    t.Field("_cards", &Vault::_cards).SerializeField();
}
