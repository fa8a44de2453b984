#include "kestrovale/desktop_crash/window_crash_reporting.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/exception_type.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

class WindowCrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        server.route(u"/api/42/envelope/"_s, QHttpServerRequest::Method::Post,
                     [this](const QHttpServerRequest &request) {
                         bodies.append(request.body());
                         return QHttpServerResponse(QByteArrayLiteral("{}"));
                     });
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }

    void answer(bool on)
    {
        bool written = false;
        auto task = [](PreferenceStore store, bool value, bool *into) -> QCoro::Task<void> {
            const auto writing = store.setBool(u"desk.privacy.crashReports"_s, value);
            co_await writing;
            *into = true;
        }(preferences, on, &written);
        ASSERT_TRUE(testing::waitUntil([&] { return written; }));
    }

    std::shared_ptr<SentryCrashReporter> install()
    {
        std::optional<std::shared_ptr<SentryCrashReporter>> installed;
        auto task = [](WindowCrashSetup setup, std::optional<std::shared_ptr<SentryCrashReporter>> *into)
            -> QCoro::Task<void> {
            const auto installing = installWindowCrashReporting(std::move(setup));
            *into = co_await installing;
        }(WindowCrashSetup{.preferences = preferences,
                           .errorHook = &hook,
                           .throttle = CrashThrottle::inMemory(),
                           .release = u"1.4.0+812"_s,
                           .makeSender =
                               [this](const std::optional<QString> &release) {
                                   return std::make_unique<MinimalCrashSender>(
                                       u"http://k@127.0.0.1:%1/42"_s.arg(port), release);
                               }},
            &installed);
        EXPECT_TRUE(testing::waitUntil([&] { return installed.has_value(); }));
        return installed.value_or(nullptr);
    }

    void uncaught(const QString &type)
    {
        const ReportedExceptionType naming(type);
        hook.report({.description = u"token sk-123 in /home/someone/talk.md"_s,
                     .context = u"event dispatch"_s});
    }

    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s), .files = {}});
    PreferenceStore preferences{backend};
    ToolkitErrorHook hook;
    QHttpServer server;
    quint16 port = 0;
    QList<QByteArray> bodies;
};

TEST_F(WindowCrashTest, AWindowStartedWithoutYesInstallsNothingEvenAfterAYes)
{
    answer(false);
    EXPECT_EQ(install(), nullptr);
    EXPECT_FALSE(hook.exchange({})) << "no handler was put in the slot";
}

TEST_F(WindowCrashTest, AWindowStartedWithYesSendsTypesOnlyUntilTheMainEngineSaysNo)
{
    answer(true);
    const auto reporter = install();
    ASSERT_NE(reporter, nullptr);
    uncaught(u"std::runtime_error"_s);
    ASSERT_TRUE(testing::waitUntil([&] { return bodies.size() == 1; }));
    EXPECT_TRUE(bodies[0].contains(R"("type":"std::runtime_error")"));
    EXPECT_TRUE(bodies[0].contains(R"("engine":"window")"));
    EXPECT_TRUE(bodies[0].contains(R"("where":"window")"));
    EXPECT_FALSE(bodies[0].contains("sk-123")) << "never the message";
    EXPECT_FALSE(bodies[0].contains("someone"));

    answer(false);
    uncaught(u"std::logic_error"_s);
    answer(true);
    uncaught(u"std::out_of_range"_s);
    ASSERT_TRUE(testing::waitUntil([&] { return bodies.size() == 2; }));
    EXPECT_TRUE(bodies[1].contains("std::out_of_range"));
    for (const QByteArray &body : bodies)
        EXPECT_FALSE(body.contains("std::logic_error")) << "dropped while the answer was no";
}

} // namespace
} // namespace kestrovale
