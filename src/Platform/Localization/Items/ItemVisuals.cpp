#include "Platform/Localization/Items/ItemVisuals.h"

#include <mutex>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonParse.h"

namespace Platform::Localization::Items {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& source, const std::string& place, const std::string& what)
{
    throw Sys::FormatException(source + ": " + place + ": " + what);
}

std::string Text(const Json& node, const std::string& source, const std::string& place)
{
    if (!node.is_string())
        Fail(source, place, "expected a text");
    return node.get<std::string>();
}

LKeyPtr ReadKey(const Json& node, const std::string& source, const std::string& place)
{
    if (!node.is_object())
        Fail(source, place, "expected an object with \"key\" and \"placeholder\"");
    auto key = std::make_shared<LKey>();
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "key")
            key->key(Text(*it, source, place + ".key"));
        else if (it.key() == "placeholder")
            key->debugValue(Text(*it, source, place + ".placeholder"));
        else
            Fail(source, place + "." + it.key(), "unknown field");
    }
    return key;
}

// The named key fields of a record; every other field is refused, so misspelt names show.
void ReadKeys(const Json& doc, const std::string& source, const std::string& place,
              std::initializer_list<std::pair<const char*, LKeyPtr*>> fields)
{
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k == "$type" || k == "$asset" || k == "Sprite" || k == "Blocks")
            continue;
        bool known = false;
        for (const auto& [name, target] : fields)
            if (k == name) {
                *target = ReadKey(*it, source, place + "." + k);
                known = true;
            }
        if (!known)
            Fail(source, place + "." + k, "unknown field");
    }
}

struct CatalogHolder {
    std::mutex lock;
    std::shared_ptr<const VisualCatalog> catalog;
};

CatalogHolder& Holder()
{
    static CatalogHolder holder;
    return holder;
}

template <class V, class Item>
std::shared_ptr<V> VisualOf(const Item* item)
{
    if (!item || !item->Asset || item->Asset->IsKeyEmpty())
        return nullptr;
    std::shared_ptr<const VisualCatalog> catalog;
    {
        std::lock_guard guard(Holder().lock);
        catalog = Holder().catalog;
    }
    return catalog ? std::dynamic_pointer_cast<V>(catalog->Find(item->Asset->AssetKey())) : nullptr;
}

} // namespace

std::string TrimEnd(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string NameLocalized(const LKeyPtr& name) { return name ? TrimEnd(name->ToString()) : std::string(); }

const EventChoiceBlock* EventVisual::GetBlock(std::int32_t id) const
{
    for (const EventChoiceBlock& block : Blocks)
        if (block.Id == id)
            return &block;
    return nullptr;
}

std::vector<LKeyPtr> TextsLocalized(const CardVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const PotionVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const RelicVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const BuildingVisual& v) { return {v.Description}; }
std::vector<LKeyPtr> TextsLocalized(const BuffVisual& v) { return {v.Description, v.DescriptionBrief}; }

std::vector<LKeyPtr> TextsLocalized(const EventVisual& v)
{
    std::vector<LKeyPtr> keys;
    for (const EventChoiceBlock& block : v.Blocks) {
        keys.push_back(block.Description);
        for (const EventChoice& choice : block.Choices) {
            keys.push_back(choice.DescriptionFailed);
            keys.push_back(choice.Description);
            keys.push_back(choice.Name);
        }
    }
    return keys;
}

void VisualCatalog::AddDocument(const std::string& text, const std::string& source)
{
    Json doc;
    try {
        doc = Sys::ParseJson<Json>(text);
    } catch (const Json::exception& e) {
        throw Sys::FormatException(source + ": not JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("visuals") || !doc["visuals"].is_array())
        throw Sys::FormatException(source + ": expected an object with a \"visuals\" array");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "$format" && it.key() != "visuals")
            Fail(source, it.key(), "unknown field");
    if (doc.contains("$format") && doc["$format"] != 1)
        Fail(source, "$format", "only version 1 is known");
    // Taken whole or not at all.
    std::map<std::string, std::shared_ptr<Visual>> added;
    const Json& list = doc["visuals"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& v = list[i];
        const std::string place = "visuals[" + std::to_string(i) + "]";
        if (!v.is_object() || !v.contains("$type") || !v.contains("$asset"))
            Fail(source, place, "expected an object with \"$type\" and \"$asset\"");
        const std::string type = Text(v["$type"], source, place + ".$type");
        const std::string asset = Text(v["$asset"], source, place + ".$asset");
        if (asset.empty() || _visuals.count(asset) || added.count(asset))
            Fail(source, place + ".$asset", "'" + asset + "' is empty or used twice");
        std::shared_ptr<Visual> visual;
        if (type == "CardVisual") {
            auto r = std::make_shared<CardVisual>();
            ReadKeys(v, source, place, {{"Name", &r->Name}, {"Description", &r->Description}});
            visual = r;
        } else if (type == "PotionVisual") {
            auto r = std::make_shared<PotionVisual>();
            ReadKeys(v, source, place, {{"Name", &r->Name}, {"Description", &r->Description}});
            visual = r;
        } else if (type == "RelicVisual") {
            auto r = std::make_shared<RelicVisual>();
            ReadKeys(v, source, place, {{"Name", &r->Name}, {"Description", &r->Description}, {"Flavor", &r->Flavor}});
            visual = r;
        } else if (type == "BuffVisual") {
            auto r = std::make_shared<BuffVisual>();
            ReadKeys(v, source, place,
                     {{"Name", &r->Name}, {"Description", &r->Description}, {"DescriptionBrief", &r->DescriptionBrief}});
            visual = r;
        } else if (type == "BuildingVisual") {
            auto r = std::make_shared<BuildingVisual>();
            ReadKeys(v, source, place, {{"Name", &r->Name}, {"Description", &r->Description}});
            visual = r;
        } else if (type == "FighterVisual") {
            auto r = std::make_shared<FighterVisual>();
            ReadKeys(v, source, place, {{"Name", &r->Name}});
            visual = r;
        } else if (type == "EventVisual") {
            auto r = std::make_shared<EventVisual>();
            ReadKeys(v, source, place, {{"Name", &r->Name}});
            if (v.contains("Blocks")) {
                const Json& blocks = v["Blocks"];
                if (!blocks.is_array())
                    Fail(source, place + ".Blocks", "expected an array");
                for (std::size_t b = 0; b < blocks.size(); ++b) {
                    const std::string bp = place + ".Blocks[" + std::to_string(b) + "]";
                    const Json& block = blocks[b];
                    if (!block.is_object() || !block.contains("Id") || !block["Id"].is_number_integer())
                        Fail(source, bp, "expected an object with an integer \"Id\"");
                    EventChoiceBlock eb;
                    eb.Id = block["Id"].get<std::int32_t>();
                    if (block.contains("Description"))
                        eb.Description = ReadKey(block["Description"], source, bp + ".Description");
                    if (block.contains("Choices"))
                        for (std::size_t c = 0; c < block["Choices"].size(); ++c) {
                            const Json& choice = block["Choices"][c];
                            const std::string cp = bp + ".Choices[" + std::to_string(c) + "]";
                            EventChoice ec;
                            if (choice.contains("CodeName"))
                                ec.CodeName = Text(choice["CodeName"], source, cp + ".CodeName");
                            if (choice.contains("Name"))
                                ec.Name = ReadKey(choice["Name"], source, cp + ".Name");
                            if (choice.contains("Description"))
                                ec.Description = ReadKey(choice["Description"], source, cp + ".Description");
                            if (choice.contains("DescriptionFailed"))
                                ec.DescriptionFailed =
                                    ReadKey(choice["DescriptionFailed"], source, cp + ".DescriptionFailed");
                            eb.Choices.push_back(std::move(ec));
                        }
                    r->Blocks.push_back(std::move(eb));
                }
            }
            visual = r;
        } else {
            Fail(source, place + ".$type", "unknown visual kind '" + type + "'");
        }
        if (v.contains("Sprite"))
            visual->Sprite = Text(v["Sprite"], source, place + ".Sprite");
        added.emplace(asset, std::move(visual));
    }
    _visuals.merge(added);
}

void VisualCatalog::Add(const std::string& assetKey, std::shared_ptr<Visual> visual)
{
    _visuals[assetKey] = std::move(visual);
}

std::shared_ptr<Visual> VisualCatalog::Find(const std::string& assetKey) const
{
    auto it = _visuals.find(assetKey);
    return it == _visuals.end() ? nullptr : it->second;
}

void RaidVisualExtensions::SetCatalog(std::shared_ptr<const VisualCatalog> catalog)
{
    std::lock_guard guard(Holder().lock);
    Holder().catalog = std::move(catalog);
}

std::shared_ptr<CardVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Card* i) { return VisualOf<CardVisual>(i); }
std::shared_ptr<PotionVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Potion* i) { return VisualOf<PotionVisual>(i); }
std::shared_ptr<RelicVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Relic* i) { return VisualOf<RelicVisual>(i); }
std::shared_ptr<BuffVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Buff* i) { return VisualOf<BuffVisual>(i); }
std::shared_ptr<BuildingVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Building* i) { return VisualOf<BuildingVisual>(i); }
std::shared_ptr<FighterVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Creature* i) { return VisualOf<FighterVisual>(i); }
std::shared_ptr<FighterVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Hero* i) { return VisualOf<FighterVisual>(i); }
std::shared_ptr<EventVisual> RaidVisualExtensions::GetVisual(const Raid::Resources::Event* i) { return VisualOf<EventVisual>(i); }

} // namespace Platform::Localization::Items
