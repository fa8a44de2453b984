// The connectivity hub A hosting on the LAN leg at 127.0.0.1 with one
// linked member B on a sealed WebSocket connection, which answers moves
// with the session's move desk over its own script store on disk. Each
// round gives B a text of 500,000 UTF-16 units with `giveText` and stops
// the clock once the outcome is moved and B's store holds the text. Reports
// the median and the 95th percentile, in milliseconds.
#include "kestrovale/bench/event_loop_wait.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/script_json.h"
#include "loopback_hub.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/services/text_move_desk.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrovale;
using namespace kestrovale::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype textUnits = 500'000;
// The known devices, the member's settings and the hub lookups must all use this same id, or the
// hub would not find B.
const QString memberId = u"bench-linked-member"_s;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_hub_give_text_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"kestrovale.*.debug=false\nkestrovale.*.info=false"_s);
    return app;
}

// The parameters are taken by value because the coroutine can suspend, and references to the
// caller's temporaries might not outlive that. A failed dial gives a null session, which the
// caller checks.
QCoro::Task<std::unique_ptr<TransportMemberSession>> joinLinked(QUrl url, QString token)
{
    auto dialing = ReconnectingClientTransport::connect(url);
    auto dialed = co_await dialing;
    if (!dialed.ok())
        co_return std::unique_ptr<TransportMemberSession>();
    co_return std::make_unique<TransportMemberSession>(
        std::move(dialed).value(),
        MemberSessionSettings{.deviceId = memberId,
                              .deviceName = u"Linked"_s,
                              .role = SessionRole::controller,
                              .credential = token,
                              .credentialPlace = LanCredentialPlace::storedToken});
}

/// A text of `textUnits` units, stored in A's library.
std::optional<Script> storeLongText(FileScriptRepository &library, int round)
{
    // The script is created first and saved again with its text; a failure of either step gives no
    // value.
    const auto created = valueOf(library.createScript(u"en"_s));
    if (!created.ok())
        return std::nullopt;
    QString text;
    text.reserve(textUnits);
    // The round number makes each round's text different. In rounds 1 to 9 the sentence has 50
    // units and fits exactly 10,000 times; from round 10 it has 51, so 9,804 copies make 500,004
    // units and the last 4 are cut.
    while (text.size() < textUnits)
        text += u"Round %1 of the long text, one sentence at a time. "_s.arg(round);
    text.truncate(textUnits);
    const Script longText = created->withText(text);
    if (!valueOf(library.saveScript(longText)).ok())
        return std::nullopt;
    return longText;
}

void BM_GiveALongTextToALinkedDevice(benchmark::State &state)
{
    application();
    QTemporaryDir folders;
    // Each side has its own folder, so a text that B keeps is a separate file from A's.
    auto libraryOfA = std::make_shared<FileScriptRepository>(folders.filePath(u"a"_s),
                                                             FileScriptRepositorySettings::sourceCache());
    auto libraryOfB = std::make_shared<FileScriptRepository>(folders.filePath(u"b"_s),
                                                             FileScriptRepositorySettings::sourceCache());
    const auto knownDevices = knownDevicesInMemory();
    // B is remembered, noted and promoted before it dials, so A already knows the device when the
    // token from this step is presented.
    const QString token = knownDevices->remember(memberId, u"Linked"_s).value_or(QString());
    knownDevices->note(memberId, DeviceCapabilities{DeviceCapability::control}, DeviceKind::desktop);
    knownDevices->promote(memberId);
    ConnectivityHubSettings settings = loopbackHubSettings(knownDevices);
    // The hub works on the same library object that the rounds store into, so its delete after a
    // move applies to the text just given.
    settings.scripts = libraryOfA;
    ConnectivityHub hub(std::move(settings));
    finish(hub.startHosting());
    if (!hub.isHosting()) {
        state.SkipWithError("the hub did not host");
        return;
    }
    std::unique_ptr<TransportMemberSession> member = valueOf(
        joinLinked(QUrl(u"ws://127.0.0.1:%1"_s.arg(*hub.hostPort())), token));
    // A channel can exist before it counts as linked, so both conditions are awaited.
    if (!member || !spinUntil([&] {
            const MemberChannel *channel = hub.channelOf(memberId);
            return channel && channel->linked();
        })) {
        state.SkipWithError("the linked member did not get a channel");
        return;
    }

    // B's side: keeps what it is given in its own store.
    TransportMemberSession *session = member.get();
    const auto send = [session](const SessionMessage &message) { session->sendMedia(message); };
    // B's half of a move: the import writes the text to B's store, and the id and revision in the
    // answer are those of the script as B kept it. A failed import answers with no value, so the
    // desk cannot report the text as kept. `release` stays empty because B only receives in this
    // benchmark.
    TextMoveDesk desk(TextMoveDeskSettings{
        .give = [libraryOfB](QString, QString json) -> QCoro::Task<std::optional<TextMoveKept>> {
            auto importing = libraryOfB->importScriptJson(std::move(json));
            const RepositoryResult<Script> kept = co_await importing;
            if (!kept.ok())
                co_return std::nullopt;
            co_return TextMoveKept{.id = kept->id(), .rev = kept->rev()};
        },
        .release = {},
    });
    // Only move requests reach the desk; other messages from the hub are ignored here. The replies
    // go back through `send` on the same session.
    QObject::connect(session, &MemberSession::messageReceived, session, [&](const SessionMessage &message) {
        if (const auto *ask = std::get_if<TextMoveAsk>(&message))
            desk.handle(u"bench-host"_s, *ask, send);
    });
    // A learns from this message that B can move texts. The wait below makes sure it has arrived
    // before the first `giveText`.
    send(PeerCapabilities{.caps = {DeviceCapability::meshPen, DeviceCapability::textMoves}});
    if (!spinUntil([&] { return hub.movesTextsWith(memberId); })) {
        state.SkipWithError("the member never said it moves texts");
        return;
    }

    int round = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        // Preparing the text is kept out of both measurements: the benchmark's timer is paused,
        // and the sample clock starts only later. A new text is needed each round because a
        // completed move deletes A's copy.
        state.PauseTiming();
        const std::optional<Script> text = storeLongText(*libraryOfA, ++round);
        state.ResumeTiming();
        if (!text) {
            state.SkipWithError("the text could not be stored");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        // B answers "kept" only once its store wrote the text, and A
        // answers moved only after that answer and its own delete.
        const TextMoveOutcome outcome = valueOf(hub.giveText(memberId, *text));
        // Recorded before the outcome is checked, so a round that did not move its text still
        // counts in the percentiles.
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (outcome != TextMoveOutcome::moved) {
            state.SkipWithError("the text did not move");
            break;
        }
    }
    // Also reached after a failed round, so the member is closed and hosting stops in either case.
    reportPercentiles(state, std::move(samples));
    finish(member->close());
    finish(hub.stopHosting());
}
// B keeps what it receives, so its store grows by one text a round, up to 40 texts or 20,000,000
// units. With 40 samples, the 95th percentile rests on the few slowest rounds.
BENCHMARK(BM_GiveALongTextToALinkedDevice)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
