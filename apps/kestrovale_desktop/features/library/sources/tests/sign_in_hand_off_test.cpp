#include "google_connection_rig.h"

#include "kestrovale/callback_address_door.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/gdocs/pkce_pair.h"
#include "kestrovale/host/sign_in_callback_host.h"
#include "kestrovale/library/browser_sign_in.h"
#include "kestrovale/library/browser_sign_in_channel.h"
#include "kestrovale/library/secure_gdocs_auth_store.h"
#include "fake_secrets.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::finish;

class RecordingLauncher final : public UrlLauncher
{
public:
    QList<QUrl> launched;
    bool canLaunch(const QUrl &) const override { return true; }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return true;
    }
};

// The sign-in as the program runs it: the browser's callback starts the
// program a second time, which hands the address over the door of the
// first and ends; the first's host carries it to the app's sign-in, and the
// code goes to the loopback token endpoint.
class SignInHandOffTest : public testing::TestFixture
{
protected:
    SignInHandOffTest()
    {
        // The app's half: one sign-in for the program, fed over the channel.
        const auto shared = std::shared_ptr<BrowserSignIn>(std::shared_ptr<BrowserSignIn>(), &signIn);
        appChannel = std::make_unique<BrowserSignInChannel>(
            MethodChannel(ends.second, u"kestrovale/sign_in"_s), shared);
        connection = rig.connection(tokens, [this](QUrl address, QString scheme) {
            return signIn.signIn(std::move(address), std::move(scheme));
        });
    }

    /// Starts the sign-in; true in `*ended` once it has ended.
    std::shared_ptr<bool> startConnecting()
    {
        auto ended = std::make_shared<bool>(false);
        [](GoogleConnection &google, std::shared_ptr<bool> into) -> QCoro::Task<> {
            const auto connecting = google.connect();
            co_await connecting;
            *into = true;
        }(*connection, ended);
        return ended;
    }

    QString sentState() const
    {
        return launcher.launched.isEmpty() ? QString()
                                           : QUrlQuery(launcher.launched.back()).queryItemValue(u"state"_s);
    }

    /// The program started again with the address, as the browser starts
    /// it; its exit code. The event loop runs meanwhile, so that the door
    /// can take the address.
    int startTheProgramAgainWith(const QString &address)
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // Should the hand-off fail, the program would start in full: in a
        // home of its own, without a display.
        environment.insert(u"HOME"_s, runtime.path());
        environment.insert(u"XDG_DATA_HOME"_s, runtime.filePath(u"data"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, runtime.filePath(u"config"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(KESTROVALE_DESKTOP_PROGRAM), {address});
        EXPECT_TRUE(second.waitForStarted(30'000));
        const bool ended = testing::waitUntil([&] { return second.state() == QProcess::NotRunning; },
                                              std::chrono::seconds(60));
        if (!ended) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    QString callbackWith(const QString &state) const
    {
        return rig.config.reverseClientId() + u":/oauth2redirect?state="_s + state + u"&code=4/the-code"_s;
    }

    QTemporaryDir runtime;
    testing::GoogleConnectionRig rig;
    std::shared_ptr<testing::FakeSecrets> secrets = std::make_shared<testing::FakeSecrets>();
    std::shared_ptr<SecureGdocsAuthStore> tokens = std::make_shared<SecureGdocsAuthStore>(secrets);
    RecordingLauncher launcher;
    BrowserSignIn signIn{&launcher, rig.clock, std::chrono::minutes(5)};
    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    std::unique_ptr<BrowserSignInChannel> appChannel;
    // The host's half: the first program's door and the channel host.
    CallbackAddressDoor door{
        CallbackAddressDoorSettings{.runtimeFolder = runtime.path(), .ownerOf = {}, .currentUser = {}}};
    std::unique_ptr<GoogleConnection> connection;
};

TEST_F(SignInHandOffTest, TheProgramStartedAgainWithTheCallbackCompletesTheSignIn)
{
    ASSERT_TRUE(door.open());
    host::SignInCallbackHost carrier(ends.first, door);
    const auto ended = startConnecting();
    ASSERT_TRUE(testing::waitUntil([&] { return !sentState().isEmpty(); }));

    EXPECT_EQ(startTheProgramAgainWith(callbackWith(sentState())), 0) << "handed over and ended at once";
    ASSERT_TRUE(testing::waitUntil([&] { return *ended; }));
    EXPECT_EQ(connection->status(), GoogleStatus::connected);
    ASSERT_EQ(rig.tokenRequests(), 1);
    const QUrlQuery form = rig.server.requests().front().form();
    EXPECT_EQ(form.queryItemValue(u"code"_s, QUrl::FullyDecoded), u"4/the-code"_s);
    EXPECT_EQ(PkcePair::ofVerifier(form.queryItemValue(u"code_verifier"_s)).challenge,
              QUrlQuery(launcher.launched.back()).queryItemValue(u"code_challenge"_s));
    EXPECT_TRUE(secrets->values.contains(u"gdocs.tokens.v1"_s));
    // The second start wrote nothing of its own: it never got as far.
    EXPECT_FALSE(QFile::exists(runtime.filePath(u"data"_s)));
}

TEST_F(SignInHandOffTest, CancelEndsTheSignInAndALateCallbackIsDropped)
{
    ASSERT_TRUE(door.open());
    host::SignInCallbackHost carrier(ends.first, door);
    const auto ended = startConnecting();
    ASSERT_TRUE(testing::waitUntil([&] { return !sentState().isEmpty(); }));
    const QString state = sentState();
    signIn.cancel();
    ASSERT_TRUE(testing::waitUntil([&] { return *ended; }));
    EXPECT_EQ(connection->status(), GoogleStatus::error);

    EXPECT_EQ(startTheProgramAgainWith(callbackWith(state)), 0);
    EXPECT_EQ(rig.tokenRequests(), 0);
    EXPECT_TRUE(secrets->values.isEmpty());
}

TEST_F(SignInHandOffTest, NoCallbackInTimeEndsTheSignIn)
{
    ASSERT_TRUE(door.open());
    host::SignInCallbackHost carrier(ends.first, door);
    const auto ended = startConnecting();
    ASSERT_TRUE(testing::waitUntil([&] { return !sentState().isEmpty(); }));
    rig.clock->advance(std::chrono::minutes(5));
    ASSERT_TRUE(testing::waitUntil([&] { return *ended; }));
    EXPECT_EQ(connection->status(), GoogleStatus::error);
    EXPECT_EQ(rig.tokenRequests(), 0);
}

} // namespace
} // namespace kestrovale
