#include "fake_window_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/windows_channel_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QWidget>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The main engine's side: calls the host on "kestrovale/windows" and
/// records what the host calls back.
class WindowsChannelHostTest : public TestFixture
{
protected:
    WindowsChannelHostTest()
    {
        std::tie(hostEnd, mainEnd) = ChannelEndpoint::makePair();
        mainWindow.move(10, 10);
        mainWindow.resize(1280, 820);
        MethodChannel(mainEnd, WindowsChannelHost::channelName).setMethodCallHandler([this](MethodCall call) {
            return record(std::move(call));
        });
        host = std::make_unique<WindowsChannelHost>(
            hostEnd, &mainWindow,
            WindowsChannelHostSettings{.startEngine = engines.starter(), .preferences = preferences});
    }

    ~WindowsChannelHostTest() override
    {
        host.reset();
        drainEvents();
    }

    QCoro::Task<MethodResult> record(MethodCall call)
    {
        fromHost.append(call);
        co_return MethodResult::ok();
    }

    MethodResult call(const QString &method, const Value &arguments = {})
    {
        return resultOf(MethodChannel(mainEnd, WindowsChannelHost::channelName).invoke(method, arguments));
    }

    MethodResult open(const QString &id, ValueMap more = {})
    {
        ValueMap arguments{{u"id"_s, id}};
        arguments.append(more);
        return call(u"openWindow"_s, Value(std::move(arguments)));
    }

    std::optional<QByteArray> send(const std::shared_ptr<ChannelEndpoint> &from, const QString &channel,
                                   const QByteArray &bytes)
    {
        return resultOf(from->send(channel, bytes));
    }

    QStringList methodsFromHost() const
    {
        QStringList names;
        for (const MethodCall &made : fromHost)
            names.append(made.method);
        return names;
    }

    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> preferences = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> mainEnd;
    QWidget mainWindow;
    FakeWindowEngines engines;
    std::unique_ptr<WindowsChannelHost> host;
    QList<MethodCall> fromHost;
};

TEST_F(WindowsChannelHostTest, RepliesAsTheChannelPromises)
{
    ASSERT_TRUE(open(u"w1"_s).isOk());
    struct Row {
        const char *name;
        QString method;
        Value arguments;
        MethodResult::Kind kind;
        Value value;
        QString code;
        QString message;
    };
    const auto ok = MethodResult::Kind::ok;
    const auto error = MethodResult::Kind::platformError;
    // clang-format off
    const Row rows[] = {
        {"open without an id", u"openWindow"_s, Value::map({{u"kind"_s, u"detached"_s}}), error, {}, u"bad-args"_s, u"missing id"_s},
        {"open with an id that is no text", u"openWindow"_s, Value::map({{u"id"_s, 7}}), error, {}, u"bad-args"_s, u"missing id"_s},
        {"open with arguments that are no map", u"openWindow"_s, Value::list({u"w2"_s}), error, {}, u"bad-args"_s, u"missing id"_s},
        {"open again", u"openWindow"_s, Value::map({{u"id"_s, u"w1"_s}}), ok, true, {}, {}},
        {"close an unknown id", u"closeWindow"_s, Value::map({{u"id"_s, u"nobody"_s}}), ok, {}, {}, {}},
        {"close without an id", u"closeWindow"_s, {}, ok, {}, {}, {}},
        {"placement of an unknown id", u"windowPlacement"_s, Value::map({{u"id"_s, u"nobody"_s}}), ok, {}, {}, {}},
        {"make an unknown id ordinary", u"makeOrdinary"_s, Value::map({{u"id"_s, u"nobody"_s}}), ok, {}, {}, {}},
        {"a method the host does not serve", u"setFullScreen"_s, {}, MethodResult::Kind::missing, {}, {}, {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        const MethodResult result = call(row.method, row.arguments);
        EXPECT_EQ(result.kind(), row.kind) << row.name << ": " << result.text().toStdString();
        EXPECT_EQ(result.value(), row.value) << row.name;
        if (row.kind == error) {
            EXPECT_EQ(result.code(), row.code) << row.name;
            EXPECT_EQ(result.message(), row.message) << row.name;
        }
    }
    EXPECT_EQ(host->windowIds(), QStringList{u"w1"_s});
    EXPECT_EQ(engines.started.size(), 1);
}

TEST_F(WindowsChannelHostTest, StartsTheEngineWithTheIdTheKindAndTheTextItems)
{
    ASSERT_TRUE(open(u"display-1"_s,
                     {{u"kind"_s, u"detached"_s},
                      {u"args"_s, Value::list({u"host_port=5123"_s, 42, u"dark=1"_s, true, u"locale=de"_s})}})
                    .isOk());
    ASSERT_NE(engines.last(), nullptr);
    const EngineInit &init = engines.last()->init;
    EXPECT_EQ(init.arguments,
              (QStringList{u"display-1"_s, u"detached"_s, u"host_port=5123"_s, u"dark=1"_s, u"locale=de"_s}));
    EXPECT_EQ(init.window, host->windowOf(u"display-1"_s));
    EXPECT_EQ(init.preferences, preferences) << "the process's one preference file";
    // A secondary engine gets no plug-ins.
    EXPECT_EQ(init.plugins.windowManager, nullptr);
    EXPECT_EQ(init.plugins.displayList, nullptr);
    EXPECT_EQ(init.plugins.urlLauncher, nullptr);
    EXPECT_EQ(init.plugins.windowToFront, nullptr);

    ASSERT_TRUE(open(u"plain"_s).isOk());
    EXPECT_EQ(engines.last()->init.arguments, (QStringList{u"plain"_s, QString()}));
}

TEST_F(WindowsChannelHostTest, ARepeatedOpenChangesNothing)
{
    ASSERT_TRUE(open(u"w"_s, {{u"title"_s, u"First"_s}, {u"width"_s, 500}, {u"height"_s, 300}}).isOk());
    QWidget *window = host->windowOf(u"w"_s);
    ASSERT_NE(window, nullptr);
    const QSize size = window->size();
    drainEvents();
    window->showMinimized();
    drainEvents();
    ASSERT_TRUE(window->isMinimized());

    const MethodResult again = open(
        u"w"_s, {{u"title"_s, u"Second"_s}, {u"width"_s, 700.5}, {u"kind"_s, u"overlay"_s}});
    EXPECT_TRUE(again.isOk());
    EXPECT_EQ(again.value(), Value(true));
    EXPECT_EQ(host->windowOf(u"w"_s), window);
    EXPECT_FALSE(window->isMinimized()) << "restored and brought to the front";
    EXPECT_EQ(window->windowTitle(), u"First"_s);
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(size, QSize(500, 300));
    EXPECT_EQ(engines.started.size(), 1);
    EXPECT_EQ(engines.last()->init.arguments, (QStringList{u"w"_s, QString()}));
}

TEST_F(WindowsChannelHostTest, MinimumSizeOnlyWithBothMinimaAndWindowStyles)
{
    ASSERT_TRUE(open(u"one"_s, {{u"minWidth"_s, 320}}).isOk());
    ASSERT_TRUE(open(u"both"_s, {{u"minWidth"_s, 320}, {u"minHeight"_s, 200.0}}).isOk());
    ASSERT_TRUE(open(u"fixed"_s, {{u"resizable"_s, false}, {u"width"_s, 400}, {u"height"_s, 300}}).isOk());
    ASSERT_TRUE(open(u"strip"_s, {{u"borderless"_s, true}, {u"alwaysOnTop"_s, true}}).isOk());
    EXPECT_EQ(host->windowOf(u"one"_s)->minimumSize(), QSize(0, 0));
    EXPECT_EQ(host->windowOf(u"both"_s)->minimumSize(), QSize(320, 200));

    QWidget *fixed = host->windowOf(u"fixed"_s);
    EXPECT_EQ(fixed->minimumSize(), QSize(400, 300));
    EXPECT_EQ(fixed->maximumSize(), QSize(400, 300));
    EXPECT_FALSE(fixed->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(fixed->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(fixed->windowFlags().testFlag(Qt::FramelessWindowHint));

    QWidget *strip = host->windowOf(u"strip"_s);
    EXPECT_TRUE(strip->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(strip->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(host->windowOf(u"one"_s)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowsChannelHostTest, TitlesAreReadStrictly)
{
    struct Row {
        const char *name;
        std::optional<Value> title;
        QString expected;
    };
    const Row rows[] = {
        {"absent", std::nullopt, u"Kestrovale"_s},
        {"a text", Value(u"Bühne"_s), u"Bühne"_s},
        {"UTF-8 bytes", Value(QByteArray("B\xc3\xbchne")), u"Bühne"_s},
        {"bytes that are not UTF-8", Value(QByteArray("B\xfchne")), QString()},
        {"a number counts as absent", Value(12), u"Kestrovale"_s},
    };
    int index = 0;
    for (const Row &row : rows) {
        const QString id = u"t"_s + QString::number(index++);
        ValueMap more;
        if (row.title)
            more.append({u"title"_s, *row.title});
        ASSERT_TRUE(open(id, more).isOk()) << row.name;
        EXPECT_EQ(host->windowOf(id)->windowTitle(), row.expected) << row.name;
    }

    // A title text that is not UTF-8 does not even decode: the call is
    // refused and nothing opens. ["openWindow", {"id": "x", "title": "\xff\xfe"}]
    const QByteArray raw = QByteArray::fromHex("826a6f70656e57696e646f77a26269646178657469746c6562fffe");
    const MethodResult refused = MethodEnvelope::decodeResult(send(mainEnd, WindowsChannelHost::channelName,
                                                                   raw));
    EXPECT_EQ(refused.kind(), MethodResult::Kind::platformError);
    EXPECT_EQ(refused.code(), u"bad-call"_s);
    EXPECT_EQ(host->windowOf(u"x"_s), nullptr);
}

TEST_F(WindowsChannelHostTest, AnEngineThatDoesNotStartLeavesNothingBehind)
{
    engines.failing = true;
    const MethodResult failed = open(u"w"_s);
    EXPECT_EQ(failed.kind(), MethodResult::Kind::platformError);
    EXPECT_EQ(failed.code(), u"engine-start"_s);
    EXPECT_EQ(failed.message(), u"window engine failed to run"_s);
    EXPECT_TRUE(host->windowIds().isEmpty());
    EXPECT_FALSE(hostEnd->hasHandler(u"kestrovale/windowbus/w"_s));
    EXPECT_FALSE(hostEnd->hasHandler(u"kestrovale/overlayctl/w"_s));
}

TEST_F(WindowsChannelHostTest, ShownOnlyOnceTheEngineHasBuiltItsRoot)
{
    ASSERT_TRUE(open(u"built"_s).isOk());
    engines.buildRoot = false;
    ASSERT_TRUE(open(u"later"_s).isOk());
    drainEvents();
    EXPECT_TRUE(host->windowOf(u"built"_s)->isVisible());
    QWidget *later = host->windowOf(u"later"_s);
    EXPECT_FALSE(later->isVisible());
    auto *root = new QWidget(later);
    drainEvents();
    EXPECT_TRUE(later->isVisible());
    EXPECT_EQ(root->geometry(), later->rect()) << "the root fills the window";
    EXPECT_FALSE(mainWindow.isVisible()) << "the host never shows the main window";
}

TEST_F(WindowsChannelHostTest, RelaysCopyBytesBetweenTheEngines)
{
    ASSERT_TRUE(open(u"w"_s).isOk());
    FakeWindowEngine *window = engines.last();
    const std::shared_ptr<ChannelEndpoint> windowEnd = window->init.endpoint;
    QList<QByteArray> atMain;
    mainEnd->setMessageHandler(u"kestrovale/windowbus/w"_s,
                               [&](const QByteArray &bytes, ChannelEndpoint::Reply reply) {
                                   atMain.append(bytes);
                                   reply(QByteArray("main-answer"));
                               });
    mainEnd->setMessageHandler(u"kestrovale/striphost"_s,
                               [&](const QByteArray &bytes, ChannelEndpoint::Reply reply) {
                                   reply(QByteArray("stored:") + bytes);
                               });
    const QByteArray binary("\x00\x01\xff lead", 8);

    // The bus: answered at once with no data, the other side's answer dropped.
    EXPECT_EQ(send(mainEnd, u"kestrovale/windowbus/w"_s, binary), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !window->busMessages.isEmpty(); }));
    EXPECT_EQ(window->busMessages, QList<QByteArray>{binary});
    EXPECT_EQ(send(windowEnd, u"kestrovale/windowbus/w"_s, "lost-leader"), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !atMain.isEmpty(); }));
    EXPECT_EQ(atMain, QList<QByteArray>{"lost-leader"});

    // Control and strip host: the receiver's answer, as it came.
    EXPECT_EQ(send(mainEnd, u"kestrovale/overlayctl/w"_s, binary), QByteArray("ctl:") + binary);
    EXPECT_EQ(send(windowEnd, u"kestrovale/striphost"_s, "look"), QByteArray("stored:look"));
    mainEnd->setMessageHandler(u"kestrovale/striphost"_s, {});
    EXPECT_EQ(send(windowEnd, u"kestrovale/striphost"_s, "look"), std::nullopt);

    // Another window's channels are not this one's.
    EXPECT_EQ(send(mainEnd, u"kestrovale/overlayctl/other"_s, binary), std::nullopt);

    call(u"closeWindow"_s, Value::map({{u"id"_s, u"w"_s}}));
    EXPECT_EQ(send(mainEnd, u"kestrovale/windowbus/w"_s, binary), std::nullopt);
    EXPECT_EQ(send(mainEnd, u"kestrovale/overlayctl/w"_s, binary), std::nullopt);
    EXPECT_FALSE(hostEnd->hasHandler(u"kestrovale/windowbus/w"_s));
    EXPECT_FALSE(hostEnd->hasHandler(u"kestrovale/overlayctl/w"_s));
}

TEST_F(WindowsChannelHostTest, TheCloseButtonOnlyAsksTheMainEngine)
{
    ASSERT_TRUE(open(u"w"_s).isOk());
    drainEvents();
    QWidget *window = host->windowOf(u"w"_s);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(waitUntil([&] { return !fromHost.isEmpty(); }));
    EXPECT_EQ(methodsFromHost(), QStringList{u"onCloseRequested"_s});
    EXPECT_EQ(fromHost.value(0).arguments, Value::map({{u"id"_s, u"w"_s}}));
    EXPECT_EQ(host->windowOf(u"w"_s), window);
    EXPECT_TRUE(window->isVisible());

    QPointer<FakeWindowEngine> engine = engines.last();
    QPointer<QWidget> gone = window;
    EXPECT_TRUE(call(u"closeWindow"_s, Value::map({{u"id"_s, u"w"_s}})).isOk());
    EXPECT_TRUE(engine.isNull()) << "the engine ended";
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(host->windowIds().isEmpty());
    EXPECT_FALSE(mainWindow.isVisible()) << "a hidden main window stays hidden";
}

TEST_F(WindowsChannelHostTest, ACloseDuringAResizeWaitsForItsEnd)
{
    ASSERT_TRUE(open(u"w"_s).isOk());
    drainEvents();
    QPointer<QWidget> window = host->windowOf(u"w"_s);
    bool openAfterClose = false;
    bool reopened = false;
    bool pending = false;
    // The engine's view takes its time over a resize: the main engine's
    // close comes in while it is handled.
    struct NestedResize : QObject {
        std::function<void()> during;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize && during)
                std::exchange(during, {})();
            return false;
        }
    } nested;
    nested.during = [&] {
        const MethodResult closed = call(u"closeWindow"_s, Value::map({{u"id"_s, u"w"_s}}));
        openAfterClose = closed.isOk() && host->windowOf(u"w"_s) != nullptr;
        // Asking to open it meanwhile changes nothing: the close still comes.
        reopened = open(u"w"_s).value() == Value(true) && host->windowOf(u"w"_s) == window;
        pending = host->isClosePending(u"w"_s);
    };
    engines.last()->root->installEventFilter(&nested);
    window->resize(640, 480);
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(pending);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
    EXPECT_TRUE(host->windowIds().isEmpty());
    EXPECT_EQ(engines.started.size(), 1);
}

TEST_F(WindowsChannelHostTest, DestroyingTheHostClosesEveryWindowAtOnce)
{
    ASSERT_TRUE(open(u"a"_s).isOk());
    ASSERT_TRUE(open(u"b"_s).isOk());
    drainEvents();
    EXPECT_EQ(engines.alive(), 2);
    host.reset();
    EXPECT_EQ(engines.alive(), 0);
    EXPECT_FALSE(hostEnd->hasHandler(WindowsChannelHost::channelName));
    EXPECT_FALSE(hostEnd->hasHandler(u"kestrovale/windowbus/a"_s));
}

TEST_F(WindowsChannelHostTest, TheFirstMoveOfTheMainWindowAlwaysReportsDisplays)
{
    host->notifyIfMainMonitorChanged();
    host->notifyIfMainMonitorChanged();
    EXPECT_TRUE(waitUntil([&] { return !fromHost.isEmpty(); }));
    drainEvents();
    EXPECT_EQ(methodsFromHost(), QStringList{u"onDisplaysChanged"_s});
    EXPECT_TRUE(fromHost.value(0).arguments.isNull());
    host->notifyDisplaysChanged();
    host->notifyIfMainMonitorChanged();
    drainEvents();
    EXPECT_EQ(methodsFromHost(), (QStringList{u"onDisplaysChanged"_s, u"onDisplaysChanged"_s}));
}

TEST_F(WindowsChannelHostTest, TheJoinSecretStaysInMemory)
{
    const QString secret = u"9q7-join-secret-Zx"_s;
    QStringList logged;
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                                const QString &line) { sink->append(line); });
    ASSERT_TRUE(open(u"display-1"_s,
                     {{u"kind"_s, u"detached"_s},
                      {u"args"_s, Value::list({u"host_port=5123"_s, QString(u"host_secret="_s + secret)})}})
                    .isOk());
    drainEvents();
    // The engine has it, in memory; nothing else of the process does.
    ASSERT_NE(engines.last(), nullptr);
    EXPECT_TRUE(engines.last()->init.arguments.contains(u"host_secret="_s + secret));
    call(u"closeWindow"_s, Value::map({{u"id"_s, u"display-1"_s}}));
    qInstallMessageHandler(previous);

    QFile commandLine(u"/proc/self/cmdline"_s);
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    EXPECT_FALSE(commandLine.readAll().contains(secret.toUtf8()));
    EXPECT_FALSE(QCoreApplication::arguments().join(u' ').contains(secret));
    QFile environment(u"/proc/self/environ"_s);
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    EXPECT_FALSE(environment.readAll().contains(secret.toUtf8()));
    EXPECT_FALSE(QProcessEnvironment::systemEnvironment().toStringList().join(u' ').contains(secret));
    EXPECT_FALSE(logged.join(u'\n').contains(secret));
}

} // namespace
