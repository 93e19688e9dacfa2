/*
 * Logs shard icon calls as text and, while holding is on, answers item set-ups with tasks that
 * stay open until Release completes them.
 */
#include "UI/Rewards/RewardsFixture.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace RewardsTest {

Sys::Task<> ShardIconProbe::Setup(std::shared_ptr<Platform::Logic::Resources::Resource> item,
                                  std::shared_ptr<const UI::EntitiesDatabase>)
{
    calls.push_back("item " + (item ? item->Name() : std::string("none")));
    if (!hold)
        return Sys::Task<>::CompletedTask();
    // Each held set-up gets its own source, and its task is taken from the entry just added.
    pending.emplace_back();
    return pending.back().Task();
}

void ShardIconProbe::SetupCommonItem(Common::Resources::ECurrency currency, Common::Resources::ERarity rarity,
                                     UI::BasePanelContext*)
{
    calls.push_back("common " + std::to_string(static_cast<int>(currency)) + " " +
                    std::to_string(static_cast<int>(rarity)));
}

void ShardIconProbe::SetUnknownState(const UI::EntitiesDatabase&, Common::Resources::ERarity rarity)
{
    calls.push_back("unknown " + std::to_string(static_cast<int>(rarity)));
}

void ShardIconProbe::Release()
{
    // The static list is moved out before any source completes, so a continuation that calls Setup
    // again adds to the emptied list and not to the one being walked.
    auto held = std::move(pending);
    pending.clear();
    for (auto& source : held)
        source.TrySetResult();
}

} // namespace RewardsTest

SYS_DEFINE_TYPE(RewardsTest::ShardIconProbe, "Tests.UI.ShardIconProbe")
{
    t.Base<Engine::Component>().Module("Tests");
}
