#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/TestData.h"

using Sys::Dictionary;

namespace {

template <class D>
auto KeysOf(const D& d)
{
    return d.Keys().ToVector();
}

using Strings = std::vector<std::string>;

// A key type with no text form.
struct Cell {
    int x = 0;
    bool operator==(const Cell&) const = default;
};
struct CellHash {
    std::size_t operator()(const Cell& c) const { return std::hash<int>()(c.x); }
};

struct Guidish {
    int id = 0;
    std::string ToString() const { return "g" + std::to_string(id); }
    bool operator==(const Guidish&) const = default;
};
struct GuidishHash {
    std::size_t operator()(const Guidish& g) const { return std::hash<int>()(g.id); }
};

// A text key's hash of its own, which a view's standard hash would not match.
struct LengthHash {
    std::size_t operator()(const std::string& s) const { return s.size(); }
};
template <class D>
constexpr bool FindsByView = requires(D& d, const D& c, std::string_view v) {
    d.Find(v);
    c.Find(v);
    c.ContainsKey(v);
};

// A value whose copy fails while `failing` is set; its move never fails, so a row that grows moves
// the entries already in it.
struct Fragile {
    static inline bool failing = false;
    int v = 0;
    explicit Fragile(int x) : v(x) {}
    Fragile(const Fragile& other) : v(other.v)
    {
        if (failing)
            throw std::runtime_error("copy");
    }
    Fragile(Fragile&& other) noexcept : v(other.v) {}
    Fragile& operator=(const Fragile&) = default;
    Fragile& operator=(Fragile&&) noexcept = default;
};

static_assert(std::forward_iterator<Dictionary<int, int>::iterator>);
static_assert(std::forward_iterator<Dictionary<int, int>::const_iterator>);
static_assert(std::forward_iterator<Dictionary<int, int>::KeyCollection::iterator>);

} // namespace

TEST(Dictionary, ReproducesTheRuntimeOrderVectors)
{
    const auto vectors = TestSupport::LoadJson("vectors/text.json").at("dictionary");
    ASSERT_FALSE(vectors.empty());
    for (const auto& vector : vectors) {
        Dictionary<std::string, int> d;
        for (const auto& op : vector.at("ops")) {
            const auto text = op.get<std::string>();
            const auto space = text.find(' ');
            const auto verb = text.substr(0, space);
            const auto key = text.substr(space + 1);
            if (verb == "add")
                d.Add(key, 0);
            else if (verb == "remove")
                ASSERT_TRUE(d.Remove(key));
            else
                FAIL() << "unknown op " << text;
        }
        EXPECT_EQ(KeysOf(d), vector.at("keys").get<Strings>()) << vector.dump();
    }
}

TEST(Dictionary, ReusesTheMostRecentlyVacatedSlotFirst)
{
    Dictionary<std::string, int> d{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
    d.Remove("b");
    d.Remove("d");
    d.Add("x", 0); // d's slot
    d.Add("y", 0); // b's slot
    d.Add("z", 0); // appended
    EXPECT_EQ(KeysOf(d), (Strings{"a", "y", "c", "x", "e", "z"}));

    // Emptied by removals, the dictionary keeps its vacated slots (the set flavour does not).
    Dictionary<std::string, int> e{{"a", 1}, {"b", 2}, {"c", 3}};
    e.Remove("a");
    e.Remove("b");
    e.Remove("c");
    e.Add("x", 0);
    e.Add("y", 0);
    e.Add("z", 0);
    EXPECT_EQ(KeysOf(e), (Strings{"z", "y", "x"}));

    // Clear forgets them.
    e.Remove("y");
    e.Clear();
    e.Add("p", 0);
    e.Add("q", 0);
    EXPECT_EQ(KeysOf(e), (Strings{"p", "q"}));
}

// Random histories against a model of the rule (a row of places and a stack of vacated ones), with
// hashes that spread, reverse and collide: the order must be the model's whatever the hash does.
TEST(Dictionary, OrderFollowsTheHistoryNotTheHashes)
{
    struct Reversed {
        std::size_t operator()(int k) const { return ~static_cast<std::size_t>(k) * 2654435761u; }
    };
    struct Colliding {
        std::size_t operator()(int) const { return 7; }
    };
    auto run = [](auto dict, int ops) {
        std::vector<std::optional<int>> places;
        std::vector<std::size_t> vacated;
        std::mt19937 gen(1234);
        for (int step = 0; step < ops; ++step) {
            const int key = static_cast<int>(gen() % 300);
            const bool present = std::any_of(places.begin(), places.end(), [&](auto& p) { return p == key; });
            if (gen() % 3 != 0) {
                ASSERT_EQ(dict.TryAdd(key, key * 10), !present);
                if (!present) {
                    if (vacated.empty()) {
                        places.emplace_back(key);
                    } else {
                        places[vacated.back()] = key;
                        vacated.pop_back();
                    }
                }
            } else {
                ASSERT_EQ(dict.Remove(key), present);
                if (present) {
                    const auto at = static_cast<std::size_t>(
                        std::find(places.begin(), places.end(), std::optional<int>(key)) - places.begin());
                    places[at].reset();
                    vacated.push_back(at);
                }
            }
            if (step % 50 == 0 || step == ops - 1) {
                std::vector<int> expected;
                for (const auto& p : places)
                    if (p)
                        expected.push_back(*p);
                std::vector<int> keys;
                for (const auto& [k, v] : dict) {
                    keys.push_back(k);
                    ASSERT_EQ(v, k * 10);
                }
                ASSERT_EQ(keys, expected) << "after step " << step;
                ASSERT_EQ(dict.Count(), static_cast<std::int32_t>(expected.size()));
            }
        }
    };
    run(Dictionary<int, int>(), 5000);
    run(Dictionary<int, int, Reversed>(), 5000);
    run(Dictionary<int, int, Colliding>(), 1500);
    Dictionary<int, int> reserved(1000);
    run(std::move(reserved), 3000);
}

TEST(Dictionary, ErrorsNameTheKey)
{
    auto message = [](auto&& action) -> std::string {
        try {
            action();
        } catch (const Sys::Exception& e) {
            return std::string(e.TypeName()) + ": " + e.Message();
        }
        return "no error";
    };
    Dictionary<std::string, int> byName{{"a", 1}};
    Dictionary<int, int> byNumber{{5, 1}};
    Dictionary<Cell, int, CellHash> byCell{{Cell{1}, 1}};
    Dictionary<Guidish, int, GuidishHash> byId{{Guidish{3}, 1}};
    const auto& constByName = byName;

    EXPECT_EQ(message([&] { byName.Add("a", 2); }),
              "System.ArgumentException: An item with the same key has already been added. Key: a");
    EXPECT_EQ(message([&] { byNumber.Add(5, 2); }),
              "System.ArgumentException: An item with the same key has already been added. Key: 5");
    EXPECT_EQ(message([&] { byId.Add(Guidish{3}, 2); }),
              "System.ArgumentException: An item with the same key has already been added. Key: g3");
    EXPECT_EQ(message([&] { byCell.Add(Cell{1}, 2); }),
              "System.ArgumentException: An item with the same key has already been added.");

    EXPECT_EQ(message([&] { (void)byName["zz"]; }),
              "System.Collections.Generic.KeyNotFoundException: The given key 'zz' was not present in the dictionary.");
    EXPECT_EQ(message([&] { (void)constByName["zz"]; }),
              "System.Collections.Generic.KeyNotFoundException: The given key 'zz' was not present in the dictionary.");
    EXPECT_EQ(message([&] { (void)byNumber[-7]; }),
              "System.Collections.Generic.KeyNotFoundException: The given key '-7' was not present in the dictionary.");
    EXPECT_EQ(message([&] { (void)byCell[Cell{2}]; }),
              "System.Collections.Generic.KeyNotFoundException: The given key was not present in the dictionary.");

    // A failed Add changes nothing.
    EXPECT_EQ(byName.Count(), 1);
    EXPECT_EQ(byName["a"], 1);
}

// ForEachEntry, the walk without an iterator, detects exactly what the enumeration does, at the
// same entry: the walks visit the same entries before they stop, whichever entry changes them.
TEST(Dictionary, ChangingEntriesDuringEnumerationIsDetected)
{
    struct Case {
        const char* name;
        std::function<void(Dictionary<std::string, int>&)> change;
        bool detected;
    };
    const std::vector<Case> cases = {
        {"Add", [](auto& d) { d.Add("new", 0); }, true},
        {"Adds that grow the row",
         [](auto& d) {
             for (int i = 0; i < 40; ++i)
                 d.Add("new" + std::to_string(i), i);
         },
         true},
        {"Set of a new key", [](auto& d) { d.Set("new", 0); }, true},
        {"Set of a present key", [](auto& d) { d.Set("b", 9); }, true},
        {"Remove", [](auto& d) { d.Remove("c"); }, true},
        {"Clear", [](auto& d) { d.Clear(); }, true},
        {"TryAdd of a present key", [](auto& d) { d.TryAdd("a", 9); }, false},
        {"Remove of a missing key", [](auto& d) { d.Remove("nope"); }, false},
        {"write through the indexer", [](auto& d) { d["a"] = 9; }, false},
    };
    const auto walk = [](const Case& c, const std::string& at, bool iterator) {
        Dictionary<std::string, int> d{{"a", 1}, {"b", 2}, {"c", 3}};
        Strings visited;
        bool threw = false;
        try {
            if (iterator) {
                for (auto kv : d) {
                    visited.push_back(kv.Key);
                    if (kv.Key == at)
                        c.change(d);
                }
            } else {
                d.ForEachEntry([&](const std::string& key, const int&) {
                    visited.push_back(key);
                    if (key == at)
                        c.change(d);
                });
            }
        } catch (const Sys::InvalidOperationException& e) {
            threw = true;
            EXPECT_EQ(e.Message(), "Collection was modified; enumeration operation may not execute.");
        }
        return std::make_pair(threw, visited);
    };
    for (const auto& c : cases) {
        for (const std::string at : {"a", "c"}) {
            const auto enumerated = walk(c, at, true);
            EXPECT_EQ(enumerated.first, c.detected) << c.name << " at " << at;
            EXPECT_EQ(walk(c, at, false), enumerated) << c.name << " at " << at;
        }
    }

    // The walk goes in the enumeration's order, past vacated slots and into reused ones.
    Dictionary<std::string, int> sparse{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    sparse.Remove("a");
    sparse.Remove("c");
    sparse.Add("x", 5); // c's slot
    std::vector<std::pair<std::string, int>> entries;
    sparse.ForEachEntry([&](const std::string& key, const int& value) { entries.emplace_back(key, value); });
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"b", 2}, {"x", 5}, {"d", 4}}));

    // Views and iterators kept across a change notice it too.
    Dictionary<std::string, int> d{{"a", 1}};
    auto it = d.begin();
    d.Add("b", 2);
    EXPECT_THROW((void)*it, Sys::InvalidOperationException);
    const auto keys = d.Keys();
    auto kit = keys.begin();
    d.Remove("a");
    EXPECT_THROW(++kit, Sys::InvalidOperationException);
}

TEST(Dictionary, AccessKeepsPositionsAndValues)
{
    Dictionary<std::string, int> d{{"a", 1}, {"b", 2}, {"c", 3}};
    d.Set("a", 10); // in place
    d.Set("d", 4);  // appended
    EXPECT_EQ(KeysOf(d), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(d.begin()->Key, "a");
    EXPECT_EQ(std::as_const(d).begin()->Value, 10);
    EXPECT_EQ(d.Values().ToVector(), (std::vector<int>{10, 2, 3, 4}));

    int value = -1;
    EXPECT_FALSE(d.TryGetValue("x", value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(d.TryGetValue("b", value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(d.GetValueOrDefault("x"), 0);
    EXPECT_EQ(d.GetValueOrDefault("x", 7), 7);
    EXPECT_TRUE(d.ContainsKey("c"));
    EXPECT_FALSE(d.ContainsKey("x"));
    EXPECT_TRUE(d.ContainsValue(4));
    EXPECT_FALSE(d.ContainsValue(1));
    EXPECT_FALSE(d.TryAdd("b", 99));
    EXPECT_EQ(d["b"], 2);

    for (auto& v : d.Values())
        v += 1;
    for (auto kv : d)
        kv.Value *= 2;
    EXPECT_EQ(d.Values().ToVector(), (std::vector<int>{22, 6, 8, 10}));
    ASSERT_NE(d.Find("c"), nullptr);
    EXPECT_EQ(*d.Find("c"), 8);
    EXPECT_EQ(d.Find("x"), nullptr);

    EXPECT_TRUE(d.Remove("b", value));
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(d.Remove("b", value));
    EXPECT_EQ(d.Count(), 3);
}

// A look-up that starts from a remembered slot finds what Find finds whatever that slot holds by
// now (nothing, another key, or no slot at all), and leaves the key's slot to start from next
// time, which stays the key's while the row grows.
TEST(Dictionary, LookUpFromASlotAgreesWithFind)
{
    Dictionary<std::uint32_t, int> d;
    for (std::uint32_t id = 1; id <= 12; ++id)
        d.Add(id, static_cast<int>(id) * 10);
    // Vacated slots, one of them taken again by a new key.
    d.Remove(4);
    d.Remove(9);
    d.Add(40, 400);
    const auto& view = std::as_const(d);
    std::vector<std::int32_t> hints{-1, 0, 3, 8, 11, 12, 13, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min()};
    std::vector<std::int32_t> found(41, -1);
    for (std::uint32_t id = 0; id <= 40; ++id) {
        for (const std::int32_t start : hints) {
            SCOPED_TRACE(testing::Message() << "id " << id << " from slot " << start);
            std::int32_t hint = start;
            const int* value = view.FindFrom(id, hint);
            EXPECT_EQ(value, view.Find(id));
            if (value == nullptr) {
                EXPECT_EQ(hint, -1);
                continue;
            }
            const std::int32_t again = hint;
            EXPECT_EQ(view.FindFrom(id, hint), value);
            EXPECT_EQ(hint, again);
            found[id] = hint;
        }
    }
    for (std::uint32_t id = 100; id < 400; ++id)
        d.Add(id, 0);
    for (std::uint32_t id = 0; id <= 40; ++id) {
        SCOPED_TRACE(testing::Message() << "id " << id << " after growth");
        std::int32_t hint = found[id];
        EXPECT_EQ(view.FindFrom(id, hint), view.Find(id));
        EXPECT_EQ(hint, found[id]);
    }
}

// A view finds exactly what its text as a std::string finds, also a view into a longer text (no
// terminator after it), the empty text, and keys gone or moved by removals and growth.
TEST(Dictionary, TextViewLookUpAgreesWithTheString)
{
    Dictionary<std::string, int> d;
    for (int i = 0; i < 300; ++i)
        d.Add("key" + std::to_string(i), i);
    d.Add("", -1);
    for (int i = 0; i < 300; i += 3)
        d.Remove("key" + std::to_string(i));
    d.Set("key3", 3000);

    const std::string text = "key17key18|key0|key299|key3|ke|key3000|";
    std::vector<std::string_view> views{std::string_view(text).substr(0, 5), std::string_view(text).substr(5, 5),
                                        std::string_view(text).substr(11, 4), std::string_view(text).substr(16, 6),
                                        std::string_view(text).substr(23, 4), std::string_view(text).substr(28, 2),
                                        std::string_view(text).substr(31, 7), std::string_view(text).substr(0, 0)};
    std::vector<std::string> padded;
    for (int i = 0; i < 310; ++i)
        padded.push_back("key" + std::to_string(i) + "|");
    for (const std::string& entry : padded)
        views.push_back(std::string_view(entry).substr(0, entry.size() - 1));
    const Dictionary<std::string, int>& constant = d;
    for (const std::string_view view : views) {
        const std::string copy(view);
        SCOPED_TRACE(copy);
        const int* byString = constant.Find(copy);
        const int* byView = constant.Find(view);
        EXPECT_EQ(byView, byString);
        EXPECT_EQ(d.Find(view), d.Find(copy));
        EXPECT_EQ(constant.ContainsKey(view), byString != nullptr);
    }
    EXPECT_EQ(*d.Find(std::string_view("key3")), 3000);
    EXPECT_EQ(d.Find(std::string_view("key0")), nullptr);
    *d.Find(std::string_view(text).substr(0, 5)) = 42;
    EXPECT_EQ(d["key17"], 42);

    // Only dictionaries whose keys hash as their views do offer the look-up.
    static_assert(FindsByView<Dictionary<std::string, int>>);
    static_assert(!FindsByView<Dictionary<std::string, int, LengthHash>>);
    static_assert(!FindsByView<Dictionary<int, int>>);
}

TEST(Dictionary, HoldsMoveOnlyValues)
{
    Dictionary<int, std::unique_ptr<std::string>> d;
    for (int i = 0; i < 100; ++i)
        d.Add(i, std::make_unique<std::string>(std::to_string(i)));
    std::unique_ptr<std::string> out;
    EXPECT_TRUE(d.Remove(42, out));
    EXPECT_EQ(*out, "42");
    d.Set(1000, std::make_unique<std::string>("x"));
    EXPECT_EQ(*d[1000], "x");
    EXPECT_EQ(std::distance(d.begin(), d.end()), 100);
}

TEST(Dictionary, AddAbsentTakesTheVacatedSlotAndGivesTheStoredValue)
{
    Dictionary<int, std::unique_ptr<std::string>> d;
    for (int i = 0; i < 4; ++i)
        d.Add(i, std::make_unique<std::string>(std::to_string(i)));
    d.Remove(1);
    std::unique_ptr<std::string>& stored = d.AddAbsent(9, std::make_unique<std::string>("nine"));
    EXPECT_EQ(KeysOf(d), (std::vector<int>{0, 9, 2, 3})) << "where TryAdd would have put it";
    EXPECT_EQ(&stored, d.Find(9));
    *stored = "changed";
    EXPECT_EQ(*d[9], "changed");
    d.AddAbsent(10, std::make_unique<std::string>("ten"));
    EXPECT_EQ(KeysOf(d), (std::vector<int>{0, 9, 2, 3, 10}));
    EXPECT_EQ(*d[10], "ten");
}

// The in-line insertion takes the slot AddAbsent takes from every starting state: a fresh table,
// room reserved short of a power of two, a copy with no spare room in its row, vacated slots and a
// table emptied after use; through the appends that grow the row, the reuse of vacated slots and
// the look-ups. Its value is made once, also where the table grows, and one that fails to be made
// leaves the table as it was.
TEST(Dictionary, AddAbsentInLineStoresWhereAddAbsentWould)
{
    using Numbers = Dictionary<int, std::shared_ptr<int>>;
    const auto number = [](int k) { return std::make_shared<int>(k); };
    const std::vector<std::pair<const char*, std::function<Numbers()>>> starts = {
        {"fresh", [] { return Numbers(); }},
        {"room for 11", [] { return Numbers(11); }},
        {"copied full",
         [&] {
             Numbers d;
             for (int k = 0; k < 5; ++k)
                 d.Add(k, number(k));
             return Numbers(d);
         }},
        {"vacated slots",
         [&] {
             Numbers d;
             for (int k = 0; k < 7; ++k)
                 d.Add(k, number(k));
             for (const int k : {2, 5, 0})
                 d.Remove(k);
             return d;
         }},
        {"emptied",
         [&] {
             Numbers d;
             for (int k = 0; k < 9; ++k)
                 d.Add(k, number(k));
             for (int k = 0; k < 9; ++k)
                 d.Remove(k);
             return d;
         }},
    };
    for (const auto& [name, start] : starts) {
        Numbers plain = start();
        Numbers inLine = start();
        for (int k = 100; k < 160; ++k) {
            plain.AddAbsent(k, number(k));
            inLine.AddAbsentInLine(k, number(k));
            if (k % 3 == 0) {
                for (Numbers* d : {&plain, &inLine})
                    d->Remove(k - 4);
            }
            ASSERT_EQ(KeysOf(inLine), KeysOf(plain)) << name << " " << k;
        }
        for (const int k : KeysOf(plain)) {
            const auto* value = inLine.Find(k);
            ASSERT_NE(value, nullptr) << name << " " << k;
            ASSERT_NE(*value, nullptr) << name << " " << k;
            EXPECT_EQ(**value, **plain.Find(k)) << name << " " << k;
        }
    }

    // A value that fails to be made in a vacated slot leaves the slot to the next entry.
    Dictionary<int, Fragile> fragile;
    for (int k = 0; k < 4; ++k)
        fragile.AddAbsentInLine(k, Fragile(k));
    fragile.Remove(1);
    const Fragile copied(9);
    Fragile::failing = true;
    EXPECT_THROW(fragile.AddAbsentInLine(9, copied), std::runtime_error);
    Fragile::failing = false;
    EXPECT_EQ(fragile.Find(9), nullptr);
    EXPECT_EQ(KeysOf(fragile), (std::vector<int>{0, 2, 3}));
    fragile.AddAbsentInLine(9, copied);
    EXPECT_EQ(KeysOf(fragile), (std::vector<int>{0, 9, 2, 3}));
    EXPECT_EQ(fragile.Find(9)->v, 9);

    // Made in its slot from what is passed: a weak reference from the owner.
    const auto owner = number(7);
    Dictionary<int, std::weak_ptr<int>> weak;
    for (int k = 0; k < 20; ++k)
        weak.AddAbsentInLine(k, owner);
    EXPECT_EQ(weak.Find(19)->lock(), owner);
    EXPECT_EQ(owner.use_count(), 1);
}

TEST(Dictionary, AnEntryThatFailsToBeMadeLeavesTheTableAsItWas)
{
    // Appended where the row and its buckets grow (the ninth slot), appended within the row, and
    // put into a vacated slot: each failure leaves the entries, their order and their look-ups.
    Dictionary<int, Fragile> d;
    for (int i = 0; i < 8; ++i)
        d.AddAbsent(i, Fragile(i));
    const Fragile value(99);
    const auto failedAdd = [&](int key, std::vector<int> keys) {
        Fragile::failing = true;
        EXPECT_THROW(d.AddAbsent(key, value), std::runtime_error) << key;
        Fragile::failing = false;
        EXPECT_EQ(d.Find(key), nullptr) << key;
        EXPECT_EQ(KeysOf(d), keys) << key;
        for (const int k : keys)
            ASSERT_NE(d.Find(k), nullptr) << k;
        EXPECT_EQ(d.Find(keys.back())->v, keys.back() == 8 ? 99 : keys.back()) << key;
    };
    failedAdd(20, {0, 1, 2, 3, 4, 5, 6, 7});
    d.AddAbsent(8, value);
    failedAdd(21, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    d.Remove(3);
    failedAdd(22, {0, 1, 2, 4, 5, 6, 7, 8});
    d.AddAbsent(9, value);
    d.AddAbsent(10, value);
    EXPECT_EQ(KeysOf(d), (std::vector<int>{0, 1, 2, 9, 4, 5, 6, 7, 8, 10})) << "the vacated slot first, then the end";
    EXPECT_EQ(d.Find(10)->v, 99);
}

TEST(Dictionary, AnEntryAddedFromOneOfTheSameTableWhereTheRowGrows)
{
    // The new entry's value is the table's own, read at the appends that grow the row (the ninth
    // and the seventeenth slot) and at those that do not: texts long enough to live on the heap,
    // so a read from the row's former place shows.
    Dictionary<std::string, std::string> d;
    const auto text = [](int i) { return std::string(40, static_cast<char>('a' + i)); };
    for (int i = 0; i < 8; ++i)
        d.AddAbsent(text(i), text(i + 10));
    for (int i = 8; i < 18; ++i) {
        const std::string* value = d.Find(text(i - 5));
        ASSERT_NE(value, nullptr) << i;
        const std::string expected = *value;
        d.AddAbsent(text(i), *value);
        ASSERT_NE(d.Find(text(i)), nullptr) << i;
        EXPECT_EQ(*d.Find(text(i)), expected) << i;
        EXPECT_EQ(*d.Find(text(i - 5)), expected) << i;
    }
    EXPECT_EQ(d.Count(), 18);
}

TEST(Dictionary, CopiesReplicateVacatedSlotsAndCompactedDoesNot)
{
    Dictionary<std::string, int> source{{"a", 1}, {"b", 2}, {"c", 3}};
    source.Remove("a");
    auto replica = source;
    auto compacted = source.Compacted();
    auto moved = Dictionary<std::string, int>(source);
    auto target = std::move(moved);
    for (auto* d : {&source, &replica, &compacted, &target})
        d->Add("x", 0);
    EXPECT_EQ(KeysOf(source), (Strings{"x", "b", "c"}));
    EXPECT_EQ(KeysOf(replica), (Strings{"x", "b", "c"}));
    EXPECT_EQ(KeysOf(target), (Strings{"x", "b", "c"}));
    EXPECT_EQ(KeysOf(compacted), (Strings{"b", "c", "x"}));
    EXPECT_EQ(compacted["c"], 3);
    EXPECT_EQ(moved.Count(), 0); // a moved-from dictionary is empty and usable
    moved.Add("m", 1);
    EXPECT_EQ(KeysOf(moved), (Strings{"m"}));
}

// A compact copy into an empty dictionary is what adding the source's entries one by one gives:
// the same order, every key found, and the same slots taken by later removals and additions
// (room for the copies made at its first insertion or not), its entries a stride apart. The source
// is left as it was; an empty source, one with a vacated slot, or a target holding entries leave
// the target as it was.
TEST(Dictionary, CompactCopiesAreTheSourceAddedOneByOne)
{
    using Texts = Dictionary<std::string, int>;
    auto fill = [](std::initializer_list<std::pair<const char*, int>> entries) {
        Texts d;
        for (const auto& [key, value] : entries)
            d.Add(key, value);
        return d;
    };
    const std::vector<std::pair<const char*, Texts>> sources = {
        {"one", fill({{"a", 1}})},
        {"several", fill({{"c", 3}, {"a", 1}, {"b", 2}, {"e", 5}, {"d", 4}})},
        {"past the first room", fill({{"k0", 0}, {"k1", 1}, {"k2", 2}, {"k3", 3}, {"k4", 4}, {"k5", 5}, {"k6", 6},
                                      {"k7", 7}, {"k8", 8}, {"k9", 9}, {"k10", 10}})},
    };
    for (const auto& [name, source] : sources) {
        for (const bool roomBefore : {false, true}) {
            Texts added;
            Texts copied;
            if (roomBefore) {
                // Emptied after use: its slots and index go, its room stays.
                for (Texts* d : {&added, &copied}) {
                    d->Add("gone", 0);
                    d->Add("also gone", 1);
                    d->Clear();
                }
            }
            for (const auto& [key, value] : source)
                added.AddAbsent(key, value);
            const auto first = copied.CopyCompact(source);
            ASSERT_NE(first.Key, nullptr) << name;
            ASSERT_NE(first.Value, nullptr) << name;
            EXPECT_EQ(KeysOf(copied), KeysOf(added)) << name;
            EXPECT_EQ(copied.Values().ToVector(), added.Values().ToVector()) << name;
            std::size_t at = 0;
            for (const auto& [key, value] : copied) {
                const std::size_t distance = Texts::EntryStride * at++;
                EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(first.Key) + distance,
                          reinterpret_cast<const std::uint8_t*>(&key))
                    << name;
                EXPECT_EQ(reinterpret_cast<std::uint8_t*>(first.Value) + distance,
                          reinterpret_cast<std::uint8_t*>(&value))
                    << name;
                EXPECT_EQ(copied.Find(key), &value) << name;
            }
            // The copies are the target's own.
            *first.Value = 100;
            EXPECT_EQ(source.Values().ToVector().front(), added.Values().ToVector().front()) << name;
            *first.Value = added.Values().ToVector().front();
            for (Texts* d : {&added, &copied}) {
                d->Remove(KeysOf(source).back());
                d->Remove(KeysOf(source).front());
                d->Add("x", 10);
                d->Add("y", 11);
                d->Add("z", 12);
                EXPECT_FALSE(d->TryAdd("x", 0));
            }
            EXPECT_EQ(KeysOf(copied), KeysOf(added)) << name;
            EXPECT_EQ(copied.Values().ToVector(), added.Values().ToVector()) << name;
            for (const auto& key : KeysOf(added))
                EXPECT_EQ(copied.GetValueOrDefault(key, -1), added.GetValueOrDefault(key, -2)) << name << " " << key;
        }
    }

    Texts vacated = fill({{"a", 1}, {"b", 2}, {"c", 3}});
    vacated.Remove("b");
    Texts target;
    EXPECT_EQ(target.CopyCompact(vacated).Key, nullptr);
    EXPECT_EQ(target.CopyCompact(Texts{}).Key, nullptr);
    EXPECT_EQ(target.CopyCompact(target).Key, nullptr);
    EXPECT_EQ(target.Count(), 0);
    target.Add("t", 1);
    EXPECT_EQ(target.CopyCompact(sources[1].second).Value, nullptr);
    EXPECT_EQ(KeysOf(target), (Strings{"t"}));
}

namespace {

enum class Shade : std::int16_t { Deep = -300, Pale = 7, Bright = 300 };

// Every key of `keys` finds its own entry among keys sharing bucket chains, the `absent` keys
// (one hash apart from present ones) find none, and a removal leaves its chain's others found.
template <class K>
void ExpectEachKeyFindsItsOwn(const std::vector<K>& keys, const std::vector<K>& absent)
{
    Dictionary<K, int> d;
    for (std::size_t i = 0; i < keys.size(); ++i)
        d.Add(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_NE(d.Find(keys[i]), nullptr) << i;
        EXPECT_EQ(*d.Find(keys[i]), static_cast<int>(i));
    }
    for (const K& key : absent)
        EXPECT_FALSE(d.ContainsKey(key));
    EXPECT_FALSE(d.TryAdd(keys.front(), -1));
    EXPECT_TRUE(d.Remove(keys.front()));
    EXPECT_FALSE(d.ContainsKey(keys.front()));
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_EQ(d.GetValueOrDefault(keys[i], -1), static_cast<int>(i)) << i;
}

} // namespace

// Keys whose standard hash is their own value are found by the hash alone: integers of both
// signs and the limits, narrow and wide, enumerations and pointers.
TEST(Dictionary, KeysHashedAsThemselvesFindOnlyTheirOwn)
{
    std::vector<std::int32_t> ints;
    for (std::int32_t i = -40; i < 40; ++i)
        ints.push_back(i * 64);
    ints.push_back(std::numeric_limits<std::int32_t>::min());
    ints.push_back(std::numeric_limits<std::int32_t>::max());
    ExpectEachKeyFindsItsOwn<std::int32_t>(ints, {1, -1, 65, std::numeric_limits<std::int32_t>::min() + 1});

    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 1; i <= 200; ++i)
        ids.push_back(i);
    ids.push_back(0xFFFFFFFFu);
    ExpectEachKeyFindsItsOwn<std::uint32_t>(ids, {0, 201, 0xFFFFFFFEu});

    constexpr std::uint64_t high = std::uint64_t{1} << 32;
    ExpectEachKeyFindsItsOwn<std::uint64_t>({1, high, high + 1, ~std::uint64_t{0}}, {0, 2, high - 1});
    ExpectEachKeyFindsItsOwn<bool>({true}, {false});
    ExpectEachKeyFindsItsOwn<Shade>({Shade::Deep, Shade::Pale, Shade::Bright}, {Shade{0}, Shade{-7}, Shade{301}});

    std::vector<int> cells(64);
    std::vector<const int*> pointers;
    for (std::size_t i = 0; i < cells.size(); i += 2)
        pointers.push_back(&cells[i]);
    ExpectEachKeyFindsItsOwn<const int*>(pointers, {nullptr, &cells[1], &cells[63]});
}
