/*
 * Checks how an uncaught error gets its fingerprint and when the guard lets it through. The table
 * covers the fingerprint alone. The guard tests then pass events through `keep` with a shared
 * in-memory throttle, and separate the reasons for a refusal: already seen in this run, over the
 * cap, an expected condition, or claimed in the throttle.
 */
#include "kestrovale/crash/uncaught_guard.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Leaves the module out, so the fingerprint names such a frame by its package.
CrashFrame frame(std::optional<QString> package, QString function, bool inApp = false)
{
    return CrashFrame{.module = std::nullopt,
                      .package = std::move(package),
                      .fileName = u"x.cpp"_s,
                      .function = std::move(function),
                      .absolutePath = std::nullopt,
                      .inApp = inApp};
}

// One row of the table: an event and the whole fingerprint expected of it. The name labels the row
// in the test's output.
struct FingerprintCase {
    std::string name;
    CrashEvent event;
    QStringList fingerprint;
};

class UncaughtFingerprint : public ::testing::TestWithParam<FingerprintCase>
{};

TEST_P(UncaughtFingerprint, NamesTheTypeAndOurInnermostFrame)
{
    EXPECT_EQ(uncaughtFingerprint(GetParam().event), GetParam().fingerprint);
}

// Frames run from outermost to innermost. In the first row `inner` wins over the later `emit`,
// although only `emit` is marked as in the app: a package of ours outranks the mark, which decides
// only when no such package is found. A frame is named by its module, then its package, then its
// file, and a missing function leaves nothing after the colon, as in "voice:". Without a frame of
// ours the third part is left out.
INSTANTIATE_TEST_SUITE_P(
    Events, UncaughtFingerprint,
    ::testing::Values(
        FingerprintCase{
            "innermost of our packages",
            CrashEvent{.exceptions = {CrashException{.type = u"StateError"_s,
                                                     .frames = {frame(u"kestrovale_speech"_s, u"outer"_s),
                                                                frame(u"kestrovale_rirurozari"_s, u"inner"_s),
                                                                frame(u"qt"_s, u"emit"_s, true)}}}},
            {u"uncaught"_s, u"StateError"_s, u"kestrovale_rirurozari:inner"_s}},
        FingerprintCase{"a package path counts",
                        CrashEvent{
                            .exceptions = {CrashException{
                                .type = u"StateError"_s,
                                .frames = {CrashFrame{.fileName = u"a.dart"_s,
                                                      .function = u"run"_s,
                                                      .absolutePath = u"package:kestrovale_x/a.dart"_s}}}}},
                        {u"uncaught"_s, u"StateError"_s, u"a.dart:run"_s}},
        FingerprintCase{
            "the module comes first",
            CrashEvent{.exceptions = {CrashException{.type = u"E"_s,
                                                     .frames = {CrashFrame{.module = u"voice"_s,
                                                                           .package = u"kestrovale_voice"_s,
                                                                           .function = std::nullopt}}}}},
            {u"uncaught"_s, u"E"_s, u"voice:"_s}},
        FingerprintCase{"the app's own code when no package is ours",
                        CrashEvent{.exceptions = {CrashException{.type = u"E"_s,
                                                                 .frames = {frame(u"qt"_s, u"mine"_s, true),
                                                                            frame(u"qt"_s, u"theirs"_s)}}}},
                        {u"uncaught"_s, u"E"_s, u"qt:mine"_s}},
        FingerprintCase{
            "no frame of ours",
            CrashEvent{.exceptions = {CrashException{.type = u"E"_s, .frames = {frame(u"qt"_s, u"emit"_s)}}}},
            {u"uncaught"_s, u"E"_s}},
        FingerprintCase{"the error's type without an exception",
                        CrashEvent{.error = CrashError(HostChannelFailure{u"X"_s, {}})},
                        {u"uncaught"_s, u"HostChannelFailure"_s}},
        FingerprintCase{"nothing known", CrashEvent{}, {u"uncaught"_s, u"unknown"_s}}),
    testing::RowName{});

// The function name alone tells these events apart: "start" gives the fingerprint uncaught,
// StateError, kestrovale_app:start. The error does not alter it, since the exception already
// supplies the type.
CrashEvent uncaught(const QString &function, std::optional<CrashError> error = std::nullopt)
{
    return CrashEvent{.exceptions = {CrashException{.type = u"StateError"_s,
                                                    .frames = {frame(u"kestrovale_app"_s, function)}}},
                      .error = std::move(error)};
}

// Runs `keep` to its end and gives its answer. `reported` marks an event the app reported itself.
bool kept(UncaughtGuard &guard, CrashEvent event, bool reported = false)
{
    auto keeping = guard.keep(std::move(event), reported);
    return QCoro::waitFor(keeping);
}

class UncaughtGuardTest : public ::testing::Test
{
protected:
    // Declared before the throttle, whose initialiser uses it; members are set up in the order of
    // their declaration.
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<CrashThrottle> throttle = CrashThrottle::inMemory(clock);
    std::shared_ptr<ExpectedConditions> conditions = std::make_shared<ExpectedConditions>();
};

TEST_F(UncaughtGuardTest, LetsAFingerprintThroughOncePerRun)
{
    UncaughtGuard guard(UncaughtGuard::mainEngineCap, throttle, conditions);
    EXPECT_TRUE(kept(guard, uncaught(u"start"_s)));
    EXPECT_FALSE(kept(guard, uncaught(u"start"_s)));
    // Gives the claim back, so the throttle no longer stands in the way and the refusal below can
    // come only from the guard's own record.
    auto releasing = throttle->release(uncaughtFingerprint(uncaught(u"start"_s)));
    QCoro::waitFor(releasing);
    EXPECT_FALSE(kept(guard, uncaught(u"start"_s))) << "seen in this run, whatever the throttle says";
}

TEST_F(UncaughtGuardTest, TheSixthOfASecondaryEngineIsDropped)
{
    UncaughtGuard guard(UncaughtGuard::secondaryEngineCap, throttle, conditions);
    // Five different fingerprints, f0 to f4, use up the cap. The next is new as well, so it is
    // refused for the count and not as a repeat.
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(kept(guard, uncaught(u"f"_s + QString::number(n))));
    EXPECT_FALSE(kept(guard, uncaught(u"fresh"_s)));
    // The fingerprint just refused passes once it is marked as the app's own report, even with the
    // cap used up.
    EXPECT_TRUE(kept(guard, uncaught(u"fresh"_s), true)) << "the app's own report passes unchanged";
}

TEST_F(UncaughtGuardTest, DropsExpectedConditionsAndWhatTheThrottleHolds)
{
    UncaughtGuard guard(UncaughtGuard::mainEngineCap, throttle, conditions);
    EXPECT_FALSE(kept(guard, uncaught(u"dial"_s, NetworkFailure{NetworkFailureKind::socket, u"reset"_s})));
    // Has the same fingerprint as the event dropped above. It passes, so an expected condition
    // leaves neither a mark in the guard nor a claim in the throttle.
    EXPECT_TRUE(kept(guard, uncaught(u"dial"_s, OtherFailure{u"StateError"_s, {}})))
        << "an expected condition is not counted as seen";

    // Claimed directly in the throttle, the way another holder of it would do.
    auto claiming = throttle->claim(uncaughtFingerprint(uncaught(u"claimed elsewhere"_s)));
    ASSERT_TRUE(QCoro::waitFor(claiming));
    // A new guard has seen nothing yet, so its refusal comes from the throttle. The last check
    // shows that other fingerprints still pass.
    UncaughtGuard second(UncaughtGuard::mainEngineCap, throttle, conditions);
    EXPECT_FALSE(kept(second, uncaught(u"claimed elsewhere"_s)));
    EXPECT_TRUE(kept(second, uncaught(u"new"_s)));
}

} // namespace
} // namespace kestrovale
