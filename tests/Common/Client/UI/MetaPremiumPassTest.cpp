// The meta world's premium pass read through the settings panel's interface: on sale, bought for
// a term or for life, its countdown, the offer's visual, and a world that is gone.

#include <gtest/gtest.h>

#include "Common/Client/UI/MetaPremiumPass.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/UI/Addressables/AssetReference.h"

namespace {

using Common::Client::UI::MetaPremiumPassInfo;
using Common::Resources::PremiumPassItemData;
using OffersTest::FakeClock;

// Thirty days in seconds: 30 * 86400 = 2592000.
constexpr std::int32_t Month = 2592000;

// A meta world whose shop sells the premium pass as two products, one for thirty days and one for
// life. The content is complete before the world is built from it.
struct PassVillage : MetaTest::MetaWorld {
    static MetaTest::MetaContentBuilder Content()
    {
        OffersTest::Shop shop;
        auto& b = shop.content;
        auto root = b.Add<Common::Resources::PremiumPassRootData>("Premium");
        root->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>("Offers/PremiumVisual");
        const auto product = [&](const char* name, std::int32_t duration) {
            auto item = b.Add<PremiumPassItemData>(name);
            item->Duration = duration;
            return item;
        };
        // The duration decides the kind of purchase: a positive one runs out, while 0 stands for a
        // pass that never does.
        root->Basic30Days = product("Basic30", Month);
        root->BasicLifetime = product("BasicLife", 0);
        // Product(i) indexes this array, so 0 is the thirty-day pass and 1 the lifetime one; the
        // case table below relies on that order.
        root->Options = MetaTest::ArrayOf<std::shared_ptr<PremiumPassItemData>>({root->Basic30Days, root->BasicLifetime});
        shop.purchasing->PremiumPassData = root;
        // The content is a member of a local object, which a plain return would copy, so it is
        // moved out explicitly.
        return std::move(shop.content);
    }

    // Content() is static because it runs to make the base's argument, before this object exists.
    // After CheckItems the pass is on sale, as the first case below expects without any further
    // step.
    PassVillage() : MetaWorld(1.0f, 7, Content()) { Offers().CheckItems(true); }

    Meta::Offers& Offers() const { return *Root().Offers(); }
    std::shared_ptr<const Meta::PremiumPass> Pass() const { return Offers().PremiumPass(); }
    std::shared_ptr<PremiumPassItemData> Product(std::size_t i) const
    {
        return data.MetaRoot->PurchasingRoot->PremiumPassData->Options[i];
    }
};

TEST(MetaPremiumPassInfo, ReadsThePassOfTheWorld)
{
    const FakeClock clock;
    // Besides -1, the product may be -2, which takes the pass off sale. The term case expects
    // 2592000 - 86400 = 2505600 seconds. The lifetime case has no time left either, so only
    // IsInfinite tells it from a pass that was not bought.
    const struct {
        const char* what;
        int product; // -1: nothing bought
        bool onSale, purchased, infinite;
        std::int64_t timeLeft;
    } cases[] = {
        {"on sale", -1, true, false, false, 0},
        {"off sale", -2, false, false, false, 0},
        {"bought for a term, a day later", 0, true, true, false, Month - 86400},
        {"bought for life", 1, true, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case moved the clock on by a day, so it is set back before the new world is
        // built.
        FakeClock::Set(FakeClock::Start);
        PassVillage village;
        // Made before the pass is switched off or bought, so the checks also show that it reads
        // the pass at each call and keeps no copy of its state.
        const MetaPremiumPassInfo info(village.Pass());
        if (c.product == -2)
            village.Offers().PremiumPass()->SetActive(false);
        if (c.product >= 0) {
            ASSERT_TRUE(village.Offers().PurchasePremiumOffer(village.Product(static_cast<std::size_t>(c.product))));
        }
        FakeClock::Advance(86400);
        EXPECT_EQ(info.IsActive(), c.onSale);
        EXPECT_EQ(info.IsPurchased(), c.purchased);
        EXPECT_EQ(info.IsInfinite(), c.infinite);
        EXPECT_EQ(info.TimeLeft(), c.timeLeft);
    }
}

TEST(MetaPremiumPassInfo, OneVisualReferencePerDataReferenceAndNothingOnceTheWorldIsGone)
{
    const FakeClock clock;
    // Held by pointer so that the world can be destroyed in the middle of the test while the info
    // lives on.
    auto village = std::make_unique<PassVillage>();
    const MetaPremiumPassInfo info(village->Pass());
    const auto visual = info.OfferVisual();
    ASSERT_TRUE(visual);
    EXPECT_EQ(visual->RuntimeKey(), Engine::AssetKey("Offers/PremiumVisual"));
    EXPECT_EQ(info.OfferVisual(), visual) << "loads through the reference share its handle";

    auto& data = village->data.MetaRoot->PurchasingRoot->PremiumPassData;
    // The visual was already asked for under the old reference. Replacing the data's reference
    // must produce a new one and not the kept one.
    data->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>("Offers/Other");
    EXPECT_EQ(info.OfferVisual()->RuntimeKey(), Engine::AssetKey("Offers/Other"));
    data->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>("");
    EXPECT_FALSE(info.OfferVisual()) << "a data asset without a key names no visual";

    // The pass is bought first, so that IsPurchased turning false below can only come from the
    // loss of the world.
    ASSERT_TRUE(village->Offers().PurchasePremiumOffer(village->Product(0)));
    ASSERT_TRUE(info.IsPurchased());
    // The info does not keep the pass alive. From here on its getters have to answer with false,
    // zero or an empty reference. `data` refers into the destroyed world and must not be used any
    // more.
    village.reset();
    EXPECT_FALSE(info.IsActive());
    EXPECT_FALSE(info.IsPurchased());
    EXPECT_EQ(info.TimeLeft(), 0);
    EXPECT_FALSE(info.OfferVisual());
}

} // namespace
