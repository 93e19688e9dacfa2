#pragma once
// `Meta.ParsersHost`: the expression host over the meta game data that offers, quests and other
// meta objects share. Its global context holds the profile's generator (the root's, reseeded at
// every initialization) and the enumeration constants expressions name: Item_Card,
// Creature_Rat, DungeonKind_DailyDungeon and the like. A plain object, rebuilt with the root's
// generator, never stored.

#include <memory>

namespace Sys {
class IRandom;
}
namespace Common {
class GlobalContext;
}
namespace Meta::Resources {
class DataRoot;
}

namespace Meta {

class ParsersHost {
public:
    ParsersHost(std::shared_ptr<Resources::DataRoot> mdata, std::shared_ptr<Sys::IRandom> random);
    ~ParsersHost();
    ParsersHost(const ParsersHost&) = delete;
    ParsersHost& operator=(const ParsersHost&) = delete;

    const std::shared_ptr<Resources::DataRoot>& Data() const noexcept { return _mdata; }
    const std::shared_ptr<Common::GlobalContext>& GlobalContext() const noexcept { return _contextGlobal; }
    // The offers generator: every draw of the offers is made with it, in a fixed order.
    Sys::IRandom& Random() const;

private:
    std::shared_ptr<Resources::DataRoot> _mdata;
    std::shared_ptr<Common::GlobalContext> _contextGlobal;
};

} // namespace Meta
