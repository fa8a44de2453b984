#include "kestrovale/core/clock.h"

#include <chrono>

namespace kestrovale {
namespace {

class SteadyClock final : public MonotonicClock
{
public:
    qint64 nowMicroseconds() const override { return monotonicMicroseconds(); }
};

} // namespace

qint64 monotonicMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<MonotonicClock> MonotonicClock::system()
{
    static const std::shared_ptr<MonotonicClock> instance = std::make_shared<SteadyClock>();
    return instance;
}

} // namespace kestrovale
