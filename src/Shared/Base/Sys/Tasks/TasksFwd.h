#pragma once
// Forward declarations of the task layer, for headers that only pass its types along.

namespace Sys {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;
template <class T>
class AsyncLocal;
class CancellationToken;
class CancellationTokenSource;
class CancellationTokenRegistration;
class IClock;
class ManualClock;
class MainDispatcher;
class ThreadPool;
class SynchronizationContext;
class AsyncSemaphore;
class AsyncGate;

} // namespace Sys
