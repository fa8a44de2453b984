// Two hubs in two processes over loopback: one hosts, the other joins with
// the PIN, and each keeps the other's pairing token where it belongs; one
// calls the other to be its screen, which then follows its show; one casts
// to the other's inbox, which joins as its screen; a linked one pulls a
// text of the other into a file.
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/script_json.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

constexpr int processLimitMs = 30'000;

/// One hubprobe process with XDG folders of its own.
class ProbeProcess
{
public:
    /// `dataFiles`: files (path under the data folder, bytes) in place
    /// before the process starts.
    explicit ProbeProcess(const QString &name, const QHash<QString, QByteArray> &dataFiles = {})
    {
        for (auto file = dataFiles.cbegin(); file != dataFiles.cend(); ++file) {
            const QString path = m_home.filePath(u"data/"_s + file.key());
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.value()) != file.value().size())
                ADD_FAILURE() << "cannot write " << path.toStdString();
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, config());
        environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KESTROVALE_HUBPROBE), {name});
    }
    ~ProbeProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Only the process this test started.
        m_process.kill();
        m_process.waitForFinished(processLimitMs);
    }

    /// The next answer line; an empty object when none came in time. Event
    /// lines met on the way are kept for `event`.
    QJsonObject next()
    {
        for (;;) {
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(processLimitMs)) {
                    ADD_FAILURE() << "no answer: " << log().toStdString();
                    return {};
                }
            }
            const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
            if (!line.contains(u"event"_s))
                return line;
            m_events.append(line);
        }
    }

    /// The first event of that name, waited for until `withinMs`; an empty
    /// object when none came.
    QJsonObject event(const QString &name, int withinMs)
    {
        const QDeadlineTimer deadline(withinMs);
        for (;;) {
            for (const QJsonObject &event : std::as_const(m_events))
                if (event.value(u"event"_s).toString() == name)
                    return event;
            if (deadline.hasExpired())
                return {};
            if (m_process.canReadLine() || m_process.waitForReadyRead(int(deadline.remainingTime()))) {
                while (m_process.canReadLine()) {
                    const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
                    if (line.contains(u"event"_s))
                        m_events.append(line);
                    else
                        ADD_FAILURE()
                            << "an answer nobody asked for: " << QJsonDocument(line).toJson().toStdString();
                }
            }
        }
    }

    QJsonObject ask(const QJsonObject &command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        const QJsonObject answer = next();
        EXPECT_EQ(answer.value(u"op"_s), command.value(u"op"_s));
        return answer;
    }

    void quit()
    {
        ask(QJsonObject{{u"op"_s, u"quit"_s}});
        EXPECT_TRUE(m_process.waitForFinished(processLimitMs));
        EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();
    }

    QString config() const { return m_home.filePath(u"config"_s); }
    QString secrets() const { return m_home.filePath(u"data/hubprobe/secrets.json"_s); }
    /// Everything the process wrote to stderr so far.
    QByteArray log()
    {
        m_log += m_process.readAllStandardError();
        return m_log;
    }
    /// Waits until stderr holds a line with every one of the parts.
    bool logged(const QStringList &parts, std::chrono::milliseconds within)
    {
        return testing::waitUntil(
            [&] {
                m_process.waitForReadyRead(10);
                for (const QByteArray &line : log().split('\n')) {
                    const QString text = QString::fromUtf8(line);
                    if (std::all_of(parts.cbegin(), parts.cend(),
                                    [&text](const QString &part) { return text.contains(part); }))
                        return true;
                }
                return false;
            },
            within);
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QList<QJsonObject> m_events;
    QByteArray m_log;
};

QJsonObject deviceIn(const QJsonObject &known, const QString &deviceId)
{
    for (const QJsonValue &device : known.value(u"devices"_s).toArray())
        if (device[u"deviceId"_s].toString() == deviceId)
            return device.toObject();
    return {};
}

/// The file holds a run of 48 hex digits, as a pairing token is written.
bool holdsToken(const QString &path)
{
    static const QRegularExpression token(u"[0-9a-fA-F]{48}"_s);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && token.match(QString::fromUtf8(file.readAll())).hasMatch();
}

/// Every file under the folder that holds a token.
QStringList filesWithTokens(const QString &folder)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (holdsToken(path))
            found.append(path);
    }
    return found;
}

/// Asks until the answer satisfies `done` or the time is up, each ask
/// waiting for its answer; the last answer.
QJsonObject askUntil(ProbeProcess &probe, const QJsonObject &command,
                     const std::function<bool(const QJsonObject &)> &done, int withinMs)
{
    const QDeadlineTimer deadline(withinMs);
    QJsonObject answer;
    do {
        answer = probe.ask(command);
    } while (!done(answer) && !deadline.hasExpired());
    return answer;
}

class HubProbeTest : public testing::TestFixture
{};

TEST_F(HubProbeTest, APinJoinLeavesBothSidesTheSameTokenAndNoTokenInThePreferences)
{
    ProbeProcess host(u"Host"_s);
    ProbeProcess joiner(u"Joiner"_s);
    ASSERT_EQ(host.next().value(u"op"_s), u"ready"_s);
    ASSERT_EQ(joiner.next().value(u"op"_s), u"ready"_s);

    const QJsonObject hosted = host.ask({{u"op"_s, u"host"_s}});
    ASSERT_TRUE(hosted.value(u"hosting"_s).toBool());
    ASSERT_GT(hosted.value(u"port"_s).toInt(), 0);
    const QString pin = hosted.value(u"pin"_s).toString();
    ASSERT_FALSE(pin.isEmpty());
    const QString hostId = hosted.value(u"deviceId"_s).toString();

    const QJsonObject joined = joiner.ask(
        {{u"op"_s, u"join"_s}, {u"port"_s, hosted.value(u"port"_s)}, {u"pin"_s, pin}});
    ASSERT_EQ(joined.value(u"state"_s), u"connected"_s);
    ASSERT_TRUE(joined.value(u"paired"_s).toBool());
    EXPECT_EQ(joined.value(u"hostId"_s), hostId);

    const QJsonArray members = host.ask({{u"op"_s, u"members"_s}}).value(u"members"_s).toArray();
    ASSERT_EQ(members.size(), 1);
    const QString joinerId = members[0][u"deviceId"_s].toString();
    EXPECT_EQ(members[0][u"name"_s], u"Joiner"_s);

    // The token the host issued to the joiner is the one the joiner keeps
    // for the host.
    const QJsonObject issued = deviceIn(host.ask({{u"op"_s, u"known"_s}}), joinerId);
    const QJsonObject kept = deviceIn(joiner.ask({{u"op"_s, u"known"_s}}), hostId);
    EXPECT_EQ(issued.value(u"tokenLength"_s).toInt(), 48);
    EXPECT_EQ(kept.value(u"memberTokenLength"_s).toInt(), 48);
    EXPECT_FALSE(issued.value(u"tokenSha256"_s).toString().isEmpty());
    EXPECT_EQ(issued.value(u"tokenSha256"_s), kept.value(u"memberTokenSha256"_s));

    const QJsonObject stopped = host.ask({{u"op"_s, u"stop"_s}});
    EXPECT_FALSE(stopped.value(u"hosting"_s).toBool());
    EXPECT_TRUE(host.ask({{u"op"_s, u"invite"_s}}).value(u"invite"_s).isNull())
        << "a stopped host leaves no invite";
    joiner.quit();
    host.quit();

    ASSERT_TRUE(QFile::exists(host.config() + u"/Kestrovale/preferences.json"_s)) << "the identity is stored";
    EXPECT_EQ(filesWithTokens(host.config()), QStringList());
    EXPECT_EQ(filesWithTokens(joiner.config()), QStringList());
    EXPECT_TRUE(holdsToken(host.secrets())) << "the host keeps the token it issued in its secret store";
    EXPECT_EQ(QFile::permissions(host.secrets()) & 0x0077, 0) << "the secrets are the owner's alone";
    for (ProbeProcess *probe : {&host, &joiner}) {
        const QByteArray log = probe->log();
        EXPECT_FALSE(log.contains(pin.toUtf8())) << "no PIN in the log: " << log.toStdString();
    }
}

TEST_F(HubProbeTest, ACalledProbeBecomesTheCallersScreenAndFollowsWhatItPublishes)
{
    ProbeProcess caller(u"Caller"_s);
    ProbeProcess screen(u"Screen"_s);
    ASSERT_EQ(caller.next().value(u"op"_s), u"ready"_s);
    ASSERT_EQ(screen.next().value(u"op"_s), u"ready"_s);

    const QJsonObject hosted = screen.ask({{u"op"_s, u"host"_s}});
    ASSERT_TRUE(hosted.value(u"hosting"_s).toBool());
    const QString screenId = hosted.value(u"deviceId"_s).toString();
    const QJsonObject invite = screen.ask({{u"op"_s, u"invite"_s}});
    ASSERT_TRUE(invite[u"invite"_s][u"takesCalls"_s].toBool());

    const QJsonObject called = caller.ask({{u"op"_s, u"call"_s}, {u"uri"_s, invite.value(u"uri"_s)}});
    EXPECT_EQ(called.value(u"outcome"_s), u"delivered"_s);
    const auto onlyTheScreen = [&screenId](const QJsonObject &answer) {
        const QJsonArray members = answer.value(u"members"_s).toArray();
        return members.size() == 1 && members[0][u"deviceId"_s].toString() == screenId
            && members[0][u"role"_s].toString() == u"display"_s;
    };
    const QJsonObject members = askUntil(caller, {{u"op"_s, u"members"_s}}, onlyTheScreen, 5'000);
    ASSERT_TRUE(onlyTheScreen(members)) << QJsonDocument(members).toJson().toStdString();
    // The caller hosts since the call; asking again only reads its id.
    const QString callerId = caller.ask({{u"op"_s, u"host"_s}}).value(u"deviceId"_s).toString();

    const QJsonObject remoteAsk{{u"op"_s, u"remote"_s}};
    const auto showing = [](qint64 position, qint64 afterRev) {
        return [position, afterRev](const QJsonObject &answer) {
            const QJsonObject snapshot = answer.value(u"snapshot"_s).toObject();
            return snapshot.value(u"scriptId"_s) == u"keynote"_s
                && snapshot.value(u"position"_s).toInteger() == position
                && snapshot.value(u"rev"_s).toInteger() > afterRev;
        };
    };
    caller.ask({{u"op"_s, u"publish"_s}, {u"scriptId"_s, u"keynote"_s}, {u"position"_s, 3}});
    const QJsonObject first = askUntil(screen, remoteAsk, showing(3, 0), 5'000);
    ASSERT_TRUE(showing(3, 0)(first)) << QJsonDocument(first).toJson().toStdString();
    EXPECT_TRUE(first.value(u"joined"_s).toBool());
    EXPECT_EQ(first.value(u"hostId"_s).toString(), callerId);
    const qint64 firstRev = first[u"snapshot"_s][u"rev"_s].toInteger();

    caller.ask({{u"op"_s, u"publish"_s}, {u"scriptId"_s, u"keynote"_s}, {u"position"_s, 4}});
    const QJsonObject second = askUntil(screen, remoteAsk, showing(4, firstRev), 5'000);
    ASSERT_TRUE(showing(4, firstRev)(second)) << QJsonDocument(second).toJson().toStdString();

    caller.ask({{u"op"_s, u"present"_s}, {u"memberId"_s, screenId}});
    const auto presented = [&screenId](const QJsonObject &answer) {
        return answer[u"snapshot"_s][u"presentTo"_s].toArray() == QJsonArray{screenId};
    };
    const QJsonObject third = askUntil(screen, remoteAsk, presented, 5'000);
    EXPECT_TRUE(presented(third)) << QJsonDocument(third).toJson().toStdString();
    EXPECT_GT(third[u"snapshot"_s][u"rev"_s].toInteger(), second[u"snapshot"_s][u"rev"_s].toInteger());

    screen.quit();
    caller.quit();
    // The invite travels with its PIN: neither side may log it.
    const QByteArray uri = invite.value(u"uri"_s).toString().toUtf8();
    ASSERT_FALSE(uri.isEmpty());
    for (ProbeProcess *probe : {&caller, &screen}) {
        const QByteArray log = probe->log();
        EXPECT_FALSE(log.contains(uri)) << "no invite in the log: " << log.toStdString();
    }
}

TEST_F(HubProbeTest, AProbePairedByThePinCastsToTheOthersInboxWhichShowsItsShow)
{
    ProbeProcess screen(u"Screen"_s);
    ProbeProcess caster(u"Caster"_s);
    ASSERT_EQ(screen.next().value(u"op"_s), u"ready"_s);
    ASSERT_EQ(caster.next().value(u"op"_s), u"ready"_s);

    // Paired once by the PIN: the screen keeps the token the caster issued.
    const QJsonObject hosted = caster.ask({{u"op"_s, u"host"_s}});
    ASSERT_TRUE(hosted.value(u"hosting"_s).toBool());
    const QString casterId = hosted.value(u"deviceId"_s).toString();
    const QJsonObject joined = screen.ask(
        {{u"op"_s, u"join"_s}, {u"port"_s, hosted.value(u"port"_s)}, {u"pin"_s, hosted.value(u"pin"_s)}});
    ASSERT_TRUE(joined.value(u"paired"_s).toBool());
    const QString screenId = caster.ask({{u"op"_s, u"members"_s}})[u"members"_s][0][u"deviceId"_s].toString();
    ASSERT_FALSE(screenId.isEmpty());
    screen.ask({{u"op"_s, u"leave"_s}});

    const int inbox = screen.ask({{u"op"_s, u"cast-inbox"_s}}).value(u"port"_s).toInt();
    ASSERT_GT(inbox, 0);
    const QJsonObject cast = caster.ask(
        {{u"op"_s, u"cast"_s}, {u"uri"_s, u"ws://127.0.0.1:%1"_s.arg(inbox)}, {u"deviceId"_s, screenId}});
    ASSERT_EQ(cast.value(u"result"_s), u"connected"_s) << "the inbox opened the dial";

    const QJsonObject arrived = screen.event(u"cast"_s, 10'000);
    EXPECT_EQ(arrived.value(u"hostId"_s).toString(), casterId);
    EXPECT_TRUE(screen.logged({u"[cast-in] "_s, casterId, u": showing the cast"_s}, std::chrono::seconds(10)))
        << screen.log().toStdString();
    const auto onlyTheScreen = [&screenId](const QJsonObject &answer) {
        const QJsonArray members = answer.value(u"members"_s).toArray();
        return members.size() == 1 && members[0][u"deviceId"_s].toString() == screenId
            && members[0][u"role"_s].toString() == u"display"_s;
    };
    const QJsonObject members = askUntil(caster, {{u"op"_s, u"members"_s}}, onlyTheScreen, 5'000);
    EXPECT_TRUE(onlyTheScreen(members)) << QJsonDocument(members).toJson().toStdString();

    screen.quit();
    caster.quit();
    const QByteArray pin = hosted.value(u"pin"_s).toString().toUtf8();
    for (ProbeProcess *probe : {&screen, &caster}) {
        const QByteArray log = probe->log();
        EXPECT_FALSE(log.contains(pin)) << "no PIN in the log: " << log.toStdString();
    }
}

TEST_F(HubProbeTest, ClassifyAnswersTheKindOfATypedEntryWithItsFields)
{
    ProbeProcess probe(u"Probe"_s);
    ASSERT_EQ(probe.next().value(u"op"_s), u"ready"_s);
    const struct {
        QString text;
        QJsonObject expected;
    } cases[] = {
        {u" 1234 "_s, {{u"kind"_s, u"PinEntry"_s}, {u"pin"_s, u"1234"_s}}},
        {u"studio.local:443"_s,
         {{u"kind"_s, u"AddressEntry"_s}, {u"host"_s, u"studio.local"_s}, {u"port"_s, 443}}},
        {u"192.168.1.20"_s, {{u"kind"_s, u"BareAddressEntry"_s}, {u"address"_s, u"192.168.1.20"_s}}},
        {u"ab12 cd34"_s, {{u"kind"_s, u"TelevisionCode"_s}, {u"code"_s, u"ab12 cd34"_s}}},
        {u"kestrovale://screen?d=tv-1&h=10.0.0.3&p=5050&c=AB12CD34"_s,
         {{u"kind"_s, u"TelevisionCode"_s},
          {u"code"_s, u"AB12CD34"_s},
          {u"offer"_s,
           QJsonObject{{u"deviceId"_s, u"tv-1"_s},
                       {u"address"_s, u"10.0.0.3"_s},
                       {u"port"_s, 5050},
                       {u"claimCode"_s, u"AB12CD34"_s}}}}},
        {u"kestrovale://join?h=10.0.0.2&p=4040&k=1234"_s,
         {{u"kind"_s, u"InviteEntry"_s}, {u"invite"_s, u"kestrovale://join?h=10.0.0.2&p=4040&k=1234&v=0"_s}}},
        {u"studio.lan"_s, {{u"kind"_s, u"NotACode"_s}}},
    };
    for (const auto &c : cases) {
        QJsonObject answer = probe.ask({{u"op"_s, u"classify"_s}, {u"text"_s, c.text}});
        answer.remove(u"op"_s);
        EXPECT_EQ(answer, c.expected) << c.text.toStdString() << ": "
                                      << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
    }
    probe.quit();
}

TEST_F(HubProbeTest, AReconnectToADeviceWithoutATokenIsNotPairedAndDialsNothing)
{
    ProbeProcess probe(u"Probe"_s);
    ASSERT_EQ(probe.next().value(u"op"_s), u"ready"_s);
    ASSERT_TRUE(probe.ask({{u"op"_s, u"host"_s}}).value(u"hosting"_s).toBool());
    EXPECT_EQ(probe.ask({{u"op"_s, u"reconnect"_s}, {u"deviceId"_s, u"never-paired"_s}}).value(u"outcome"_s),
              u"notPaired"_s);
    probe.quit();
    EXPECT_TRUE(probe.logged({u"[reverse-dial] never-paired"_s, u"notPaired"_s}, std::chrono::seconds(1)))
        << probe.log().toStdString();
}

TEST_F(HubProbeTest, AProxyOfAHostThatIsNotLinkedIsTurnedDownBeforeAnythingIsAsked)
{
    ProbeProcess host(u"Host"_s);
    ProbeProcess joiner(u"Joiner"_s);
    ASSERT_EQ(host.next().value(u"op"_s), u"ready"_s);
    ASSERT_EQ(joiner.next().value(u"op"_s), u"ready"_s);
    const QJsonObject hosted = host.ask({{u"op"_s, u"host"_s}});
    ASSERT_TRUE(hosted.value(u"hosting"_s).toBool());
    const QJsonObject joined = joiner.ask(
        {{u"op"_s, u"join"_s}, {u"port"_s, hosted.value(u"port"_s)}, {u"pin"_s, hosted.value(u"pin"_s)}});
    ASSERT_EQ(joined.value(u"state"_s), u"connected"_s);
    // Joined by the PIN, the host is a screen here, not a linked device.
    const QJsonArray events = joiner
                                  .ask({{u"op"_s, u"ensure-proxy"_s},
                                        {u"deviceId"_s, hosted.value(u"deviceId"_s)},
                                        {u"itemId"_s, u"IMG_0001.MOV"_s}})
                                  .value(u"events"_s)
                                  .toArray();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][u"kind"_s], u"failed"_s);
    EXPECT_EQ(events[0][u"reason"_s], u"proxy pull needs a direct LAN connection to this device"_s);
    joiner.quit();
    host.quit();
}

TEST_F(HubProbeTest, APairedProbeLinksThroughTheOthersShowAndBothKeepTheLink)
{
    ProbeProcess host(u"Host"_s);
    ProbeProcess asker(u"Asker"_s);
    ASSERT_EQ(host.next().value(u"op"_s), u"ready"_s);
    ASSERT_EQ(asker.next().value(u"op"_s), u"ready"_s);

    const QJsonObject hosted = host.ask({{u"op"_s, u"host"_s}});
    ASSERT_TRUE(hosted.value(u"hosting"_s).toBool());
    const QString hostId = hosted.value(u"deviceId"_s).toString();
    const QJsonObject joined = asker.ask(
        {{u"op"_s, u"join"_s}, {u"port"_s, hosted.value(u"port"_s)}, {u"pin"_s, hosted.value(u"pin"_s)}});
    ASSERT_TRUE(joined.value(u"paired"_s).toBool());
    const QString askerId = host.ask({{u"op"_s, u"members"_s}})[u"members"_s][0][u"deviceId"_s].toString();
    asker.ask({{u"op"_s, u"leave"_s}});

    EXPECT_EQ(host.ask({{u"op"_s, u"accept-link"_s}, {u"accept"_s, true}}).value(u"answered"_s).toInt(), 0);
    const QJsonObject invite = host.ask({{u"op"_s, u"invite"_s}});
    const QJsonObject linked = asker.ask({{u"op"_s, u"link"_s},
                                          {u"deviceId"_s, hostId},
                                          {u"uri"_s, invite.value(u"uri"_s)},
                                          {u"name"_s, u"Host"_s}});
    EXPECT_EQ(linked.value(u"result"_s), u"linked"_s);

    const QJsonObject onHost = deviceIn(host.ask({{u"op"_s, u"known"_s}}), askerId);
    const QJsonObject onAsker = deviceIn(asker.ask({{u"op"_s, u"known"_s}}), hostId);
    EXPECT_EQ(onHost.value(u"tier"_s), u"linked"_s);
    EXPECT_EQ(onAsker.value(u"tier"_s), u"linked"_s);
    EXPECT_EQ(onHost.value(u"tokenSha256"_s), onAsker.value(u"memberTokenSha256"_s));
    EXPECT_EQ(onAsker.value(u"tokenSha256"_s), onHost.value(u"memberTokenSha256"_s));

    const QJsonObject forgotten = asker.ask({{u"op"_s, u"forget"_s}, {u"deviceId"_s, hostId}});
    EXPECT_NE(forgotten.value(u"tier"_s), u"linked"_s);
    asker.quit();
    host.quit();
}

TEST_F(HubProbeTest, ALinkedProbePullsATextOfTheHostIntoAFile)
{
    const Script talk(ScriptFields{.id = u"talk"_s,
                                   .title = u"Talk"_s,
                                   .languageCode = u"en"_s,
                                   .text = u"Pulled across two processes"_s,
                                   .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                                   .rev = 1});
    ProbeProcess host(u"Host"_s, {{u"hubprobe/scripts/talk.json"_s, ScriptJson::encode(talk).toUtf8()}});
    ProbeProcess asker(u"Asker"_s);
    ASSERT_EQ(host.next().value(u"op"_s), u"ready"_s);
    ASSERT_EQ(asker.next().value(u"op"_s), u"ready"_s);

    const QJsonObject hosted = host.ask({{u"op"_s, u"host"_s}});
    ASSERT_TRUE(hosted.value(u"hosting"_s).toBool());
    const QString hostId = hosted.value(u"deviceId"_s).toString();
    ASSERT_TRUE(asker
                    .ask({{u"op"_s, u"join"_s},
                          {u"port"_s, hosted.value(u"port"_s)},
                          {u"pin"_s, hosted.value(u"pin"_s)}})
                    .value(u"paired"_s)
                    .toBool());
    asker.ask({{u"op"_s, u"leave"_s}});
    host.ask({{u"op"_s, u"accept-link"_s}, {u"accept"_s, true}});
    const QJsonObject invite = host.ask({{u"op"_s, u"invite"_s}});
    ASSERT_EQ(asker
                  .ask({{u"op"_s, u"link"_s},
                        {u"deviceId"_s, hostId},
                        {u"uri"_s, invite.value(u"uri"_s)},
                        {u"name"_s, u"Host"_s}})
                  .value(u"result"_s),
              u"linked"_s);

    // Back in with the token: the host lends its texts to a linked device.
    const QJsonObject joined = asker.ask(
        {{u"op"_s, u"join"_s}, {u"port"_s, hosted.value(u"port"_s)}, {u"hostId"_s, hostId}});
    ASSERT_EQ(joined.value(u"state"_s), u"connected"_s);
    QTemporaryDir media;
    const QString file = media.filePath(u"Talk.json"_s);
    const QJsonObject pulled = asker.ask(
        {{u"op"_s, u"pull"_s}, {u"deviceId"_s, hostId}, {u"itemId"_s, u"talk"_s}, {u"file"_s, file}});
    ASSERT_EQ(pulled.value(u"result"_s), u"done"_s) << pulled.value(u"reason"_s).toString().toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes.size(), pulled.value(u"size"_s).toInteger());
    const std::optional<Script> decoded = ScriptJson::tryDecode(QString::fromUtf8(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text(), u"Pulled across two processes"_s);
    EXPECT_EQ(QDir(media.path()).entryList(QDir::Files), QStringList{u"Talk.json"_s});

    const QJsonObject missing = asker.ask(
        {{u"op"_s, u"pull"_s}, {u"deviceId"_s, hostId}, {u"itemId"_s, u"none"_s}, {u"file"_s, file}});
    EXPECT_EQ(missing.value(u"result"_s), u"failed"_s);
    asker.quit();
    host.quit();
}

} // namespace
} // namespace kestrovale
