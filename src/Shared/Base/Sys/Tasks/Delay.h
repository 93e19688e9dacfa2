#pragma once
// Timed waits on an injectable clock.

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

// A task that completes when `delay` has passed on `clock`, or is cancelled when `token` is
// (TaskCanceledException when awaited). A zero delay is an already completed task, an already
// cancelled token an already cancelled one; InfiniteTimeout waits for the token alone. A delay
// below -1 ms throws ArgumentOutOfRangeException("delay") at once.
//
// The task completes on the clock's timer thread (the shared pool for the system clock, the
// advancing thread for a manual clock), so an await resumes by the usual rule: at once when that
// thread owns the awaiter's context, otherwise posted to it.
Task<> Delay(IClock& clock, Duration delay, CancellationToken token = {});
// The same on the process-wide current clock.
Task<> Delay(Duration delay, CancellationToken token = {});

} // namespace Sys
