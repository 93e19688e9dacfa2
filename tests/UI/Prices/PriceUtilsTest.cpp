// Amount texts of price tags and reward counts, and colour tags.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/ShopData.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "UI/Prices/PriceUtils.h"
#include "UI/Prices/PurchasingPriceDecorator.h"
#include "UI/Prices/PurchasingStore.h"

namespace {

TEST(PriceUtilsTest, AmountsAreGroupedAndShortened)
{
    struct Case {
        std::int64_t amount;
        const char* text;
        const UI::PriceUtils::LKeyValue* key;
    };
    // Below 100,000 the amount is written out with separators. From there on it is divided by
    // 1,000 until it is below 100,000, and the key names the unit: 123456789 gives 123,456
    // thousands, still too large, so 123 with the key M. The rest is cut off and not rounded:
    // 99999999999 is 99,999 M and not 100 B. A negative amount is neither shortened nor grouped.
    const Case cases[] = {
        {0, "0", &UI::PriceUtils::Value},
        {999, "999", &UI::PriceUtils::Value},
        {1000, "1,000", &UI::PriceUtils::Value},
        {1234, "1,234", &UI::PriceUtils::Value},
        {99999, "99,999", &UI::PriceUtils::Value},
        {100000, "100", &UI::PriceUtils::K},
        {1005001, "1,005", &UI::PriceUtils::K},
        {123456789, "123", &UI::PriceUtils::M},
        {99999999999, "99,999", &UI::PriceUtils::M},
        {100000000000, "100", &UI::PriceUtils::B},
        {123456789012345, "123", &UI::PriceUtils::T},
        {-1234, "-1234", &UI::PriceUtils::Value},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto price = UI::PriceUtils::PreparePrice(c.amount);
        // `PreparePrice` returns the general text parameter. The key can be read only from the
        // string kind, so an amount prepared as another kind fails here.
        auto* param = dynamic_cast<Platform::Localization::LParamString*>(price.get());
        ASSERT_NE(param, nullptr);
        // The number alone does not tell the cases apart: 100000 and 100000000000 both show "100",
        // and the key is what separates K from B.
        EXPECT_EQ(param->KeySource(), c.key->get());
        // Looks for the number inside the text, as the text of the key may add something around
        // it.
        EXPECT_NE(price->ToString().find(c.text), std::string::npos) << price->ToString();
    }
}

// Covers a plain string and a prepared price. The alpha of 0.5 leaves no trace in the tag, and a
// channel of 0.5 becomes 80, since 127.5 is rounded up to 128.
TEST(PriceUtilsTest, ColourTagsLeaveAlphaOut)
{
    EXPECT_EQ(UI::TextUtils::ToColorText("Sale", Sys::Color(1.0f, 0.0f, 0.0f, 0.5f)), "<color=#FF0000>Sale</color>");
    EXPECT_EQ(UI::TextUtils::ToColorText(UI::PriceUtils::PreparePrice(1000), Sys::Color(0.0f, 0.5f, 1.0f, 1.0f)),
              "<color=#0080FF>" + UI::PriceUtils::PreparePrice(1000)->ToString() + "</color>");
}

// A discounted real-money item "pack" whose old product is "pack_old"; the store is installed for
// the fixture's life only.
class RealPriceTest : public ::testing::Test {
protected:
    // The item's name and the store's product id differ, and the store is told how they belong
    // together. The old product has no such entry: "pack_old" is itself the id under which
    // `Products` files it.
    RealPriceTest()
    {
        item.SetName("pack");
        item.Price.Currency.Type = Common::Resources::ECurrency::Real;
        item.Price.Amount = 4.5f;
        item.OldPrice.Amount = 9.99f;
        item.IsDiscount = true;
        item.OldPricePackage = "pack_old";
        store->SetProductId("pack", "com.game.pack");
    }
    // The installed store is global, so a test that left it behind would change the prices seen by
    // the next one.
    ~RealPriceTest() override { UI::PurchasingStore::Install(nullptr); }

    // Files the two products and only then installs the store. A test that never calls this runs
    // without a store, and a second call replaces the products of the first.
    void Products(UI::LocalPurchasingStore::Product current, UI::LocalPurchasingStore::Product old)
    {
        store->SetProduct("com.game.pack", std::move(current));
        store->SetProduct("pack_old", std::move(old));
        UI::PurchasingStore::Install(store);
    }

    Common::Resources::PurchasableItemData item;
    std::shared_ptr<UI::LocalPurchasingStore> store = std::make_shared<UI::LocalPurchasingStore>();
};

TEST_F(RealPriceTest, PriceTextsComeFromTheStoreWithAFallbackToTheAmount)
{
    // Without a store (development runs) the amount of the asked price and "$".
    EXPECT_EQ(UI::PriceUtils::PrepareRealPrice(item, item.Price, false), "4.5$");
    // The flag asks for the price before the discount, so 9.99 comes out although the entry handed
    // in is the current price.
    EXPECT_EQ(UI::PriceUtils::PrepareRealPrice(item, item.Price, true), "9.99$");
    EXPECT_FLOAT_EQ(UI::PriceUtils::GetRealPrice(item), 4.5f);

    Products({"4,49 €", 4.49, "EUR"}, {"", 9.99, "EUR"});
    // The store's own text is passed on as it is, with its comma and its sign.
    EXPECT_EQ(UI::PriceUtils::PrepareRealPrice(item, item.Price, false), "4,49 €");
    // The old product has no text: the given entry's amount and the item's currency code.
    EXPECT_EQ(UI::PriceUtils::PrepareRealPrice(item, item.Price, true), "4.5 EUR");
    // The number follows the store too: 4.49 and not the item's 4.5.
    EXPECT_FLOAT_EQ(UI::PriceUtils::GetRealPrice(item), 4.49f);

    // A product the store prices at 0 falls back too, with at most two decimals.
    Products({"0,00 €", 0, "EUR"}, {"", 0, "EUR"});
    item.Price.Amount = 1.2345f;
    EXPECT_EQ(UI::PriceUtils::PrepareRealPrice(item, item.Price, false), "1.23 EUR");

    // An item sold for game currency keeps its own amount.
    item.Price.Currency.Type = Common::Resources::ECurrency::Gold;
    // The store is still installed and knows the product, so it is the currency that keeps it from
    // being asked.
    EXPECT_FLOAT_EQ(UI::PriceUtils::GetRealPrice(item), 1.2345f);
}

// Records what the price helpers set on a tag.
class RecordingPriceTag final : public UI::PurchasingPriceDecorator {
public:
    // Turns a call into one line: the amount as `std::to_string` writes it, then a word for each
    // flag that is set. 4.5 with the last two flags gives "4.500000 before colour".
    void Setup(const Common::Resources::PurchasingPriceEntry& price, const Common::Resources::PurchasableItemData&,
               bool missed, bool showPriceBeforeDiscount, UI::BasePanelContext*, bool setupColor) override
    {
        calls.push_back(std::to_string(price.Amount) + (missed ? " missed" : "") +
                        (showPriceBeforeDiscount ? " before" : "") + (setupColor ? " colour" : ""));
    }
    void SetShown(bool value) override { shown = value; }

    std::vector<std::string> calls;
    // Empty until `SetShown` is called, so a tag that was never told anything differs from one
    // that was hidden.
    std::optional<bool> shown;
};

// Runs the plain question and the set-up of the two tags on the same cases, so that their answers
// cannot drift apart.
TEST_F(RealPriceTest, TheOldPriceShowsOnlyForAnOpenDiscountTheStoreBacks)
{
    struct Case {
        const char* name;
        bool installStore;
        double price, oldPrice;
        bool isDiscount, isPurchased, shown;
    };
    // Without a store the item's own flags decide and the two prices are not used. With one, the
    // old price must lie above the new one, and an old price of 0.01 is not enough even against a
    // new price of 0.
    const Case cases[] = {
        {"no store", false, 0, 0, true, false, true},
        {"no store, bought", false, 0, 0, true, true, false},
        {"not a discount", true, 4.49, 9.99, false, false, false},
        {"old above new", true, 4.49, 9.99, true, false, true},
        {"bought already", true, 4.49, 9.99, true, true, false},
        {"old not above new", true, 4.49, 4.49, true, false, false},
        {"old at one cent", true, 0, 0.01, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a store, so one installed by the case before cannot answer for
        // it.
        UI::PurchasingStore::Install(nullptr);
        if (c.installStore)
            Products({"x", c.price, "EUR"}, {"y", c.oldPrice, "EUR"});
        item.IsDiscount = c.isDiscount;
        EXPECT_EQ(UI::PriceUtils::CanShowDiscount(item, c.isPurchased), c.shown);

        RecordingPriceTag price, oldPrice;
        EXPECT_EQ(UI::PriceUtils::PreparePrices(item, price, &oldPrice, c.isPurchased, nullptr, false), c.shown);
        // The current price is set up exactly once and without any flag, whether or not the old
        // one is shown.
        EXPECT_EQ(price.calls, std::vector<std::string>{std::to_string(4.5f)});
        // The old tag is told in both directions. Leaving out the call for a hidden price would
        // fail too, as an empty value equals neither true nor false.
        EXPECT_EQ(oldPrice.shown, c.shown);
        EXPECT_EQ(oldPrice.calls.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            // The old tag is handed the current price entry, 4.5 and not 9.99, together with the
            // flag that asks for the price before the discount. It gets its colour even though the
            // call asked for none.
            EXPECT_EQ(oldPrice.calls[0], std::to_string(4.5f) + " before colour");
        }
    }
    RecordingPriceTag price;
    // A tile may have no tag for the old price, so null has to be accepted. The item and store are
    // still those of the last case, whose discount does not qualify, hence false; the colour flag
    // now reaches the current price's tag.
    EXPECT_FALSE(UI::PriceUtils::PreparePrices(item, price, nullptr, false, nullptr, true));
    EXPECT_EQ(price.calls, std::vector<std::string>{std::to_string(4.5f) + " colour"});
}

} // namespace
