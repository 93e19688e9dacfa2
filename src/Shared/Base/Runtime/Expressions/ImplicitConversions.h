#pragma once
// Which kinds a value may stand in for when a function overload is chosen, in the order the
// search tries them.

#include <vector>

#include "Shared/Base/Runtime/Expressions/TypeCode.h"

namespace Platform::Expressions {

class ImplicitConversions {
public:
    // The target kinds of a source kind, or none when the kind converts to nothing.
    static const std::vector<TypeCode>* Get(TypeCode code);
};

} // namespace Platform::Expressions
