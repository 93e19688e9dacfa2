#include "Raid/Logic/Scripts/RaidScriptsHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Time/Guid.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::ResourceManagerOf;
using Platform::Expressions::DynamicValue;
using RaidTest::ArrayOf;
using RaidTest::Asset;

namespace {

std::shared_ptr<DataRoot> Root()
{
    auto root = Sys::MakeShared<DataRoot>();
    root->SetGuid(Sys::Guid::NewGuid());
    return root;
}

std::shared_ptr<BaseBuff> Base(const std::string& name, EBuff type)
{
    auto buff = Asset<BaseBuff>(name);
    buff->SetGuid(Sys::Guid::NewGuid());
    buff->Type = type;
    return buff;
}

std::unique_ptr<Raid::ParsersHost> MakeHost(std::shared_ptr<DataRoot> root, std::shared_ptr<Sys::IRandom> random = nullptr)
{
    auto manager = std::make_shared<ResourceManagerOf<DataRoot>>(std::move(root));
    return std::make_unique<Raid::ParsersHost>(manager, random ? random : std::make_shared<Sys::Random>(1));
}

} // namespace

TEST(RaidParsersHost, GlobalContextHoldsRaidConstantsForEveryDescendant)
{
    auto host = MakeHost(Root());
    const auto child = std::make_shared<Common::SimpleContext>(
        std::make_shared<Common::SimpleContext>(host->GlobalContext()));
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Intent_AggressiveAttack", 129}, {"Intent_Fly", 2048}, {"Intent_None", 0}, {"Pile_Stasis", 6},
        {"Pile_Discarded", 1}, {"Card_Curse", 5}, {"Kind_Debug", 7}, {"Kind_Rules", 1}, {"maxint", INT32_MAX},
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(child->Eval(name).ToInt32(), value) << name;
    EXPECT_EQ(host->GlobalContext()->Parent(), nullptr);
}

TEST(RaidParsersHost, RangeDrawsFromTheRaidRandom)
{
    const auto random = std::make_shared<Sys::Random>(42);
    auto host = MakeHost(Root(), random);
    EXPECT_EQ(host->Random(), random);

    // The same seed in a plain global context gives the same draws, and the raid random advances.
    Common::GlobalContext reference(std::make_shared<Sys::Random>(42));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(host->GlobalContext()->Eval("range(3, 10)").ToInt32(), reference.Range(3, 10)) << i;
    EXPECT_EQ(random->Next(), reference.Random()->Next());
}

TEST(RaidParsersHost, BaseBuffsAreFiledByTypeLaterEntriesWinAndCustomIsNeverFiled)
{
    const auto weakFirst = Base("WeakA", EBuff::Weak);
    const auto weakSecond = Base("WeakB", EBuff::Weak);
    const auto custom = Base("Custom", EBuff::Custom);
    auto root = Root();
    root->BaseBuffs = ArrayOf<std::shared_ptr<BaseBuff>>({weakFirst, nullptr, custom, weakSecond});
    auto host = MakeHost(root);

    EXPECT_EQ((*host)[EBuff::Weak], weakSecond);
    EXPECT_EQ((*host)[EBuff::Custom], nullptr);
    EXPECT_EQ((*host)[EBuff::None], nullptr);
    EXPECT_EQ((*host)[static_cast<EBuff>(-1)], nullptr);
    EXPECT_EQ(host->Data(), root);
}

TEST(RaidParsersHost, DataRootWithoutBaseBuffsAnswersNone)
{
    auto host = MakeHost(Root());
    for (std::int32_t type = 0; type <= 255; ++type)
        EXPECT_EQ((*host)[static_cast<EBuff>(type)], nullptr) << type;
}

TEST(RaidEffectsHostExtensions, EvalVariableReadsIntegersAndFormulasOnly)
{
    auto card = Asset<Card>("Strike");
    card->Variables = Sys::MakeShared<Common::ScriptVars>(ArrayOf<std::shared_ptr<Common::ScriptVar>>({
        Common::ScriptVar::MakeInt("damage", 6),
        Common::ScriptVar::MakeFormula("block", "2 + 3"),
        Common::ScriptVar::MakeByte("hits", 2),
        Common::ScriptVar::MakeResource("spawn", Asset<Card>("Shiv")),
    }));
    const auto global = std::make_shared<Common::GlobalContext>(nullptr);
    const auto eval = [&](const std::string& formula) { return global->Eval(formula); };

    DynamicValue value;
    ASSERT_TRUE(Raid::EffectsHostExtensions::EvalVariable(*card, "damage", eval, value));
    EXPECT_EQ(value.ToInt32(), 6);
    ASSERT_TRUE(Raid::EffectsHostExtensions::EvalVariable(*card, "block", eval, value));
    EXPECT_EQ(value.ToInt32(), 5);
    ASSERT_TRUE(Raid::EffectsHostExtensions::EvalVariable(*card, "block", nullptr, value));
    EXPECT_EQ(value.ToString(), "2 + 3");

    for (const char* name : {"hits", "spawn", "missing"}) {
        DynamicValue untouched(7);
        EXPECT_FALSE(Raid::EffectsHostExtensions::EvalVariable(*card, name, eval, untouched)) << name;
        EXPECT_EQ(untouched.ToInt32(), 7) << name;
    }
    EXPECT_FALSE(Raid::EffectsHostExtensions::EvalVariable(*Asset<Card>("Bare"), "damage", eval, value));
}
