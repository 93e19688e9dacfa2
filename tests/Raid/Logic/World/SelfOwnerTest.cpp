#include "Raid/Logic/World/SelfOwner.h"

#include <gtest/gtest.h>

#include <memory>

#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/World/ModifiableParam.h"

namespace {

// The same pointer and the same owner as the cast it stands for, also where the asking class lies
// inside a subclass (a test double's fighter), and none for an object no owner holds.
template <class T>
void ExpectAsTheCast(const T& self, long holders)
{
    const std::shared_ptr<T> own = Raid::SelfOwner(self);
    const std::shared_ptr<T> cast = self.template SharedFromThisAs<T>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own.get(), &self);
    EXPECT_EQ(own, cast);
    EXPECT_FALSE(own.owner_before(cast) || cast.owner_before(own)) << "one owner shared";
    EXPECT_EQ(own.use_count(), holders + 2);
}

TEST(SelfOwner, SharesTheObjectsOwnerAtTheAskingClassAsTheCastWould)
{
    RaidDoubles::Scene scene;
    auto param = Tidewell::MakeObject<Raid::ModifiableParam>(scene.world.Stub(), "1");
    ExpectAsTheCast<Raid::ModifiableParam>(*param, param.use_count());

    const auto hero = scene.MakePlayerFighter(scene.MakePlayer(), 0);
    ExpectAsTheCast<Raid::Fighter>(*hero, hero.use_count());
    ExpectAsTheCast<Raid::PlayerFighter>(*hero, hero.use_count());

    Raid::ModifiableParam unowned{Sys::Blank{}};
    EXPECT_EQ(Raid::SelfOwner(unowned), nullptr);
    EXPECT_EQ(unowned.SharedFromThisAs<Raid::ModifiableParam>(), nullptr);
}

} // namespace
