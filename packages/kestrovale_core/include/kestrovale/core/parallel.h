#pragma once

#include <QtGlobal>

#include <functional>

namespace kestrovale {

/// The threads one kind of background work may use at once: one fewer than
/// there are cores, so that the event loop always finds one (work on every
/// core lets the scheduler stall it by 50 ms and more).
int backgroundThreadCount();

/// Calls `work(i)` for every i in [0, count) on the calling thread and on up
/// to `threads - 1` threads of the global pool that are free now; each takes
/// the next index when it is done, so that slow items do not hold the rest
/// back. Returns when every call has returned. Never waits for a pool thread
/// to come free, so it may be called from pool threads. When a call throws,
/// no further index is started and the first exception is thrown here.
void forEachIndexInParallel(qsizetype count, int threads, const std::function<void(qsizetype)> &work);

} // namespace kestrovale
