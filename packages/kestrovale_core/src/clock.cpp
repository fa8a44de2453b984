/*
 * Provides the system's steady and wall clocks behind abstract interfaces, each as one shared
 * instance made on first use.
 */
#include "kestrovale/core/clock.h"

#include <chrono>

namespace kestrovale {
namespace {

class SteadyClock final : public MonotonicClock
{
public:
    qint64 nowMicroseconds() const override { return monotonicMicroseconds(); }
};

class SystemWallClock final : public WallClock
{
public:
    DateTime currentUtc() const override { return DateTime::currentUtc(); }
};

} // namespace

qint64 monotonicMicroseconds()
{
    using namespace std::chrono;
    // The steady clock's starting point is unspecified, so only differences between readings mean
    // anything; changes to the system time do not move it.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<MonotonicClock> MonotonicClock::system()
{
    static const std::shared_ptr<MonotonicClock> instance = std::make_shared<SteadyClock>();
    return instance;
}

std::shared_ptr<WallClock> WallClock::system()
{
    static const std::shared_ptr<WallClock> instance = std::make_shared<SystemWallClock>();
    return instance;
}

} // namespace kestrovale
