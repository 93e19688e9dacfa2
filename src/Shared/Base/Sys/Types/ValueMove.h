#pragma once
// Handing a value of a registered value type over by its type and address alone, without a copy:
// code that staged a value in a box of its own moves it to its destination.

namespace Sys {

class TypeInfo;

// Replaces the value at `to` by the value at `from`, moved: both are values of exactly the value
// type `type`, and `from` is left as its move leaves it. The value at `to` ends first and the new
// one is made in its place, so `type`'s move constructor should not throw; if it does, `to` holds
// the zero value and the exception goes on.
void MoveValueInto(const TypeInfo& type, void* to, void* from);

// Exchanges the values at `a` and `b`, both values of exactly the value type `type`, by the type's
// member swap, or else by three moves through a temporary (no copy either way): a value that is
// being replaced can be kept, with the room its containers hold, for the next value of its type.
// `type`'s swap and move constructor should not throw.
void SwapValues(const TypeInfo& type, void* a, void* b);

// The member swap SwapValues takes for values of the value type `type`, or null when the type has
// none: code that exchanges values of one type over and over finds it once.
using ValueSwap = void (*)(void* a, void* b);
ValueSwap MemberSwapOf(const TypeInfo& type);

} // namespace Sys
