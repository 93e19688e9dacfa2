/*
 * Keeps the meta data together with one global expression context, which receives the generator
 * and the enumeration constants at construction. Random hands out the generator held by that
 * context, so draws made through it and through the context advance the same sequence.
 */
#include "Meta/Logic/Offers/ParsersHost.h"

#include "Common/Logic/Scripts/Contexts.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace Meta {

ParsersHost::ParsersHost(std::shared_ptr<Resources::DataRoot> mdata, std::shared_ptr<Sys::IRandom> random)
    : _mdata(std::move(mdata)), _contextGlobal(std::make_shared<Common::GlobalContext>(std::move(random)))
{
    // The order is the one expressions were written against; a later prefix never hides an earlier one.
    _contextGlobal->RegisterEnum<Resources::EItem>("Item");
    _contextGlobal->RegisterEnum<Raid::Resources::ECreatureType>("Creature");
    _contextGlobal->RegisterEnum<Raid::Resources::EDungeonKind>("DungeonKind");
}

ParsersHost::~ParsersHost() = default;

// A null generator passes the constructor unnoticed and throws here, at the first draw.
Sys::IRandom& ParsersHost::Random() const
{
    if (!_contextGlobal->Random())
        throw Sys::InvalidOperationException("The parsers host has no generator");
    return *_contextGlobal->Random();
}

} // namespace Meta
