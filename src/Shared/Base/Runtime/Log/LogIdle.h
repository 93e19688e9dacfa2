#pragma once
// Asked before a log line's text is made: most lines of a raid's step go nowhere without a sink.

#include "Shared/Base/Runtime/Log/Log.h"

namespace Core {

// True when a line of `level` would do nothing (filtered out, or no sink installed), so its text
// need not be made. Asking does what such a line would do (a thread draws its id), so a caller
// that skips the line on true leaves everything as writing it would.
bool LogIsIdle(ELogLevel level);

} // namespace Core
