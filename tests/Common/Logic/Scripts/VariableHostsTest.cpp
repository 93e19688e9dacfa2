/*
 * Tests the stores that scripts use for named values: one kept by a world object, a plain one, and
 * the player preferences. The tests write by name, read back through Get or GetInt, and ask
 * whether the write marked the world object as changed. Reading that mark also syncs the world, so
 * each check sees just what happened since the one before. Two helper types take part: a host that
 * computes one of its names, and a context that lets a formula reach that host. The last test
 * looks at the registered type table and runs no store at all.
 */
#include "Common/Logic/Scripts/VariableHosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/TestWorld.h"

using namespace Common;

namespace HostsTest {

// A world object that answers a computed name before the stored ones.
class Fighter : public WorldVariableHost {
    SYS_OBJECT(Fighter)

public:
    explicit Fighter(Sys::Blank b) noexcept : WorldVariableHost(b) {}
    explicit Fighter(Tidewell::IWorld& world) : WorldVariableHost(world) {}

    // Takes hp from the live field and leaves other names to the base, so the names the base
    // answers itself stay available. The box is filled anew on each call and therefore follows
    // later changes of hp.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override
    {
        if (name == "hp") {
            value = Sys::Box::From(hp);
            return true;
        }
        return WorldVariableHost::GetEmbeddedVariable(name, value);
    }

    std::int32_t hp = 0;
};

// Lets a formula reach one host under the name owner, while other names resolve as in
// SimpleContext. The context shares ownership, so the host lives at least as long as the context
// does.
class OwnerContext : public SimpleContext {
    SYS_OBJECT(OwnerContext)

public:
    explicit OwnerContext(std::shared_ptr<IVariableHost> owner) : SimpleContext(nullptr), owner(std::move(owner)) {}
    std::shared_ptr<IVariableHost> GetVariableHost(std::string_view name) override
    {
        return name == "owner" ? owner : SimpleContext::GetVariableHost(name);
    }
    std::shared_ptr<IVariableHost> owner;
};

} // namespace HostsTest

SYS_DEFINE_TYPE(HostsTest::OwnerContext, "HostsTest.OwnerContext") { t.Module("HostsTest").Base<Common::SimpleContext>(); }
SYS_DEFINE_TYPE(HostsTest::Fighter, "HostsTest.Fighter")
{
    t.Module("HostsTest").Base<Common::WorldVariableHost>();
    t.Field("hp", &Fighter::hp).NonSerialized();
}

namespace {

class HostsFixture : public ::testing::Test {
protected:
    HostsFixture() { world.Sync(); }

    // Tells whether the object changed since the last sync. The mark must be read before the sync,
    // because the sync clears it; the other way round the answer would be false even after a
    // write. Two calls with no write between them give the mark once and then false.
    bool TakeDirty(const Tidewell::WorldObject& object)
    {
        const bool dirty = object.IsDirty();
        world.Sync();
        return dirty;
    }

    // Google Test builds a new fixture for each test, so no object or mark carries over. The
    // pointers local to a test body are gone before this world is destroyed.
    Tidewell::World<TestWorld::EmptyRoot> world{0, Tidewell::EWorldFlags::FullMask};
};

TEST_F(HostsFixture, WorldVariableHostStoresAndMarks)
{
    auto host = Tidewell::MakeObject<WorldVariableHost>(world.Stub());
    // Settles the new object first, since a mark left by its creation could pass for the one that
    // Set has to make.
    world.Sync();
    Sys::Box value;
    EXPECT_FALSE(host->Get("x", value));
    // A failed read must not leave an entry behind.
    EXPECT_EQ(host->Values().Count(), 0);

    host->Set("x", Sys::Box::From(std::int32_t{5}));
    EXPECT_TRUE(TakeDirty(*host));
    ASSERT_TRUE(host->Get("x", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 5);

    // Removing a name that is not held is no change and leaves no mark, while removing a held one
    // does.
    host->Remove("nothing");
    EXPECT_FALSE(TakeDirty(*host));
    host->Remove("x");
    EXPECT_TRUE(TakeDirty(*host));
    EXPECT_FALSE(host->Get("x", value));
    EXPECT_FALSE(static_cast<bool>(host->GetFunction("f")));
}

// A name set again keeps its place among the names and takes the new value, whether it comes in a
// box or as a plain value (written into the held box when it holds that type, else boxed anew);
// every set marks the object changed.
TEST_F(HostsFixture, WorldVariableHostReplacesInPlace)
{
    auto host = Tidewell::MakeObject<WorldVariableHost>(world.Stub());
    host->SetValue("a", std::string("first"));
    host->Set("b", Sys::Box::From(std::int32_t{1}));
    host->SetValue("c", true);
    world.Sync();
    // Collects the keys in the order in which the store iterates, which is the order under test.
    const auto names = [&host] {
        std::vector<std::string> keys;
        for (const auto& [key, value] : host->Values())
            keys.push_back(key);
        return keys;
    };
    const std::vector<std::string> order = {"a", "b", "c"};
    Sys::Box value;

    // The box already holds a string, so this is the case that writes into the held value, with a
    // text that has to grow it.
    host->SetValue("a", std::string("a text longer than the short-string room"));
    EXPECT_TRUE(TakeDirty(*host));
    ASSERT_TRUE(host->Get("a", value));
    EXPECT_EQ(value.Get<std::string>(), "a text longer than the short-string room");

    host->SetValue("b", std::string("now a text")); // held an integer: boxed anew
    EXPECT_TRUE(TakeDirty(*host));
    ASSERT_TRUE(host->Get("b", value));
    EXPECT_EQ(value.Get<std::string>(), "now a text");

    host->SetValue("c", false);
    EXPECT_TRUE(TakeDirty(*host));
    ASSERT_TRUE(host->Get("c", value));
    EXPECT_FALSE(value.Get<bool>());

    // This time a whole box of another type comes in through Set. The name must still stay first,
    // which the comparison at the end checks after all four replacements.
    host->Set("a", Sys::Box::From(std::int32_t{7}));
    EXPECT_TRUE(TakeDirty(*host));
    ASSERT_TRUE(host->Get("a", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 7);
    EXPECT_EQ(names(), order);
}

// A name not held answers the null box whatever the box held before, in an empty store and in one
// that holds other names, for either kind of store.
TEST_F(HostsFixture, AMissAnswersTheNullBox)
{
    auto stored = Tidewell::MakeObject<WorldVariableHost>(world.Stub());
    SimpleVariableHost simple;
    IVariableHost* const hosts[] = {stored.get(), &simple};
    // Three states a caller's box may be in: null, a small number, and a text of 40 characters. A
    // miss has to clear each of them.
    const Sys::Box before[] = {Sys::Box(), Sys::Box::From(std::int32_t{3}), Sys::Box::From(std::string(40, 'v'))};
    for (IVariableHost* host : hosts) {
        // The empty store must come first, because the name set in the second round stays in the
        // store.
        for (const bool holdsOthers : {false, true}) {
            if (holdsOthers)
                host->Set("other", Sys::Box::From(true));
            for (const Sys::Box& held : before) {
                // A fresh copy for each read, so a box nulled by an earlier miss cannot hide one
                // that a later miss leaves filled.
                Sys::Box value = held;
                EXPECT_FALSE(host->Get("missing", value));
                EXPECT_TRUE(value.IsNull()) << "holds others " << holdsOthers;
            }
        }
    }
}

TEST_F(HostsFixture, IdAlwaysAnswersTheObjectId)
{
    auto fighter = Tidewell::MakeObject<HostsTest::Fighter>(world.Stub());
    // Whether this write is kept or dropped does not matter here; the read below must answer the
    // object's own id either way.
    fighter->Set("Id", Sys::Box::From(std::int32_t{-7}));
    fighter->Set("hp", Sys::Box::From(std::int32_t{-7})); // shadowed by the computed name
    fighter->hp = 30;
    Sys::Box value;
    ASSERT_TRUE(fighter->Get("Id", value));
    EXPECT_EQ(value.Get<std::int32_t>(), static_cast<std::int32_t>(fighter->Id()));
    ASSERT_TRUE(fighter->Get("hp", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 30);

    // Reached from a formula through a named host.
    HostsTest::OwnerContext context(fighter);
    // The multiplication binds first: hp is 30, so the formula gives 60 plus the id, for example
    // 64 for an id of 4.
    EXPECT_EQ(context.Eval("owner.hp * 2 + owner.Id").ToInt32(), 60 + static_cast<std::int32_t>(fighter->Id()));
}

TEST_F(HostsFixture, LocalPlayerPrefsKeepIntegersOnly)
{
    auto prefs = Tidewell::MakeObject<LocalPlayerPrefs>(world.Stub());
    world.Sync();
    EXPECT_EQ(prefs->GetInt("sound", 3), 3);
    // Zero is a stored value like any other and must not be taken for a missing one, which would
    // bring back the default 3.
    prefs->SetInt("sound", 0);
    EXPECT_TRUE(TakeDirty(*prefs));
    EXPECT_EQ(prefs->GetInt("sound", 3), 0);
    prefs->Set("name", Sys::Box::From(std::string("text")));
    // A value that is held but is not an integer counts as missing for GetInt, so the default 9
    // comes back.
    EXPECT_EQ(prefs->GetInt("name", 9), 9);

    auto cmd = Sys::MakeShared<SetPlayerPrefsVarCommand>();
    cmd->Name = "music";
    cmd->Value = Sys::Box::From(std::int32_t{1});
    // The command serves only as a carrier here: its name and box are handed to Set directly. An
    // integer stored that way reads back through GetInt just like one written by SetInt.
    prefs->Set(cmd->Name, cmd->Value);
    EXPECT_EQ(prefs->GetInt("music", 0), 1);
}

TEST(ScriptsRegistrationTest, TablesAreSoundAndNamesAreTheSavedOnes)
{
    EXPECT_EQ(Sys::TypeOf<WorldVariableHost>().FullName(), "Vorlenmark.Common.WorldVariableHost");
    // Stops the test if the count is wrong, because the next line reads element 0.
    ASSERT_EQ(Sys::TypeOf<WorldVariableHost>().Fields().size(), 1u);
    EXPECT_EQ(Sys::TypeOf<WorldVariableHost>().Fields()[0].Name(), "_vars");
    EXPECT_TRUE(Sys::TypeOf<WorldVariableHost>().IsAssignableTo(Sys::TypeOf<IVariableHost>()));
    EXPECT_TRUE(Sys::TypeOf<LocalPlayerPrefs>().IsAssignableTo(Sys::TypeOf<IPlayerPrefsReadOnly>()));
    // Problems of the tables this library registers.
    for (const std::string& line : Sys::TypeCatalog::Validate())
        EXPECT_EQ(line.find("Vorlenmark.Common."), std::string::npos) << line;
}

} // namespace
