#pragma once
// Reference counting frees a world's objects as long as ownership only runs down the graph. Objects
// that own one another in a circle (an object its own child, two objects holding each other) keep
// each other alive for good once nothing else holds them. Game code never builds such a circle, but
// data from outside can: a forged or damaged packet or document names any object in any reference
// field. The registry hands the objects it lets go of (and, at the world's end, every object it
// still knows) to `FreeUnreachableCycles`, which breaks the circles nothing else holds.

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/Tidewell/World/WorldFwd.h"

namespace Tidewell {

// Looks at the live objects of `candidates` and at everything they reach through strong references
// in registered fields (also inside value records, containers and boxed values), and frees those
// kept alive only by references among themselves: their fields that hold strong references are
// reset to zero, so that reference counting frees them. An object held by anything else (an owner
// outside that set, a change set, a scratch list, a field the type metadata does not list) is left
// as it is, with everything it reaches. Afterwards `candidates` holds the live candidates that were
// left, for a later call to look at again. Returns the number of objects freed.
std::size_t FreeUnreachableCycles(std::vector<std::weak_ptr<WorldObject>>& candidates);

} // namespace Tidewell
