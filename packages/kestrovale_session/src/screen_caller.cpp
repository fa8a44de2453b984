#include "kestrovale/session/screen_caller.h"

namespace kestrovale {

QCoro::Task<ScreenCallResult> ScreenCaller::place(std::unique_ptr<SessionTransport> transport, SessionInvite,
                                                  SessionInvite, ScreenCallerIdentity,
                                                  std::chrono::milliseconds)
{
    auto closing = transport->close();
    co_await closing;
    co_return ScreenCallResult::unreachable;
}

} // namespace kestrovale
