#pragma once

#include <chrono>
#include <functional>

namespace kestrovale::testing {

/// How long `waitUntil` waits when the test names no limit: generous enough
/// for a loaded CI machine running the tests under AddressSanitizer, so
/// that reaching it means the awaited thing is not coming.
inline constexpr std::chrono::milliseconds defaultWaitLimit = std::chrono::seconds(10);

/// Runs this thread's event loop until the condition holds; false when it
/// still does not once `limit` has passed. Between looks the loop sleeps
/// until an event comes (a queued call, a socket, a timer, a thread's
/// answer), and looks again at least every few milliseconds for what
/// changes without an event (an atomic another thread sets, a file that
/// appears). Objects deleted later from the test's own code go on the way,
/// as under `QTest::qWaitFor`.
///
///     ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
///     ASSERT_TRUE(waitUntil([&] { return model.isReady(); }, std::chrono::seconds(60)));
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition,
                             std::chrono::milliseconds limit = defaultWaitLimit);

} // namespace kestrovale::testing
