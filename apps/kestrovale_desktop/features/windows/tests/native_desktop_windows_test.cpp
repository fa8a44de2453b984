#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString channel = u"kestrovale/windows"_s;

const WindowConfig displayConfig{.size = QSize(1000, 700),
                                 .minimumSize = QSize(640, 420),
                                 .title = u"Keynote"_s,
                                 .display = u"HDMI-1"_s};
const WindowConfig stripConfig{.size = QSize(760, 150),
                               .minimumSize = QSize(320, 60),
                               .borderless = true,
                               .alwaysOnTop = true};

class NativeDesktopWindowsTest : public TestFixture
{
protected:
    TestEngine test;
    QStringList theme{u"dark=1"_s, u"accent=4294915935"_s};
    NativeDesktopWindows windows{test.engine, [this] { return theme; }};

    void opens(const QString &id)
    {
        test.host.answer(channel, u"openWindow"_s, [](const Value &) { return MethodResult::ok(true); });
        resultOf(windows.openWindow({}, stripConfig, id, u"overlay"_s));
        ASSERT_TRUE(windows.isOpen(id));
        test.host.clearCalls();
    }
};

TEST_F(NativeDesktopWindowsTest, OpeningSendsTheWholeRequestWithTheThemeReadThen)
{
    test.host.answer(channel, u"openWindow"_s, [](const Value &) { return MethodResult::ok(true); });
    QSignalSpy changed(&windows, &DesktopWindows::changed);
    theme = {u"locale=he"_s, u"dark=0"_s, u"accent=1"_s};
    resultOf(windows.openWindow({u"host_port=4711"_s, u"display_key=k"_s}, displayConfig, u"w1"_s,
                                u"detached"_s));
    resultOf(windows.openWindow({}, stripConfig, u"w2"_s, u"overlay"_s));

    const QList<MethodCall> calls = test.host.calls(channel);
    ASSERT_EQ(calls.size(), 2);
    const Value expected = Value::map(
        {{u"id"_s, u"w1"_s},
         {u"kind"_s, u"detached"_s},
         {u"args"_s,
          Value::list({u"host_port=4711"_s, u"display_key=k"_s, u"locale=he"_s, u"dark=0"_s, u"accent=1"_s})},
         {u"width"_s, 1000.0},
         {u"height"_s, 700.0},
         {u"minWidth"_s, 640.0},
         {u"minHeight"_s, 420.0},
         {u"title"_s, u"Keynote"_s},
         {u"resizable"_s, true},
         {u"borderless"_s, false},
         {u"alwaysOnTop"_s, false},
         {u"display"_s, u"HDMI-1"_s}});
    EXPECT_EQ(calls[0].arguments, expected) << calls[0].arguments.debugText().toStdString();
    const Value &strip = calls[1].arguments;
    EXPECT_EQ(strip[u"title"], Value());
    EXPECT_FALSE(strip.contains(u"display"));
    EXPECT_EQ(strip[u"borderless"], Value(true));
    EXPECT_EQ(windows.openIds(), (QStringList{u"w1"_s, u"w2"_s}));
    EXPECT_EQ(changed.size(), 2);

    const Value noMinimum = NativeDesktopWindows::openRequest(u"x"_s, u"overlay"_s, {},
                                                              {.size = QSize(5, 5)});
    EXPECT_TRUE(noMinimum.contains(u"minWidth") && noMinimum[u"minWidth"].isNull());
    EXPECT_TRUE(noMinimum.contains(u"minHeight") && noMinimum[u"minHeight"].isNull());
}

TEST_F(NativeDesktopWindowsTest, OnlyATrueAnswerOpensAWindow)
{
    struct Row {
        const char *name;
        std::function<void(FakeHost &)> host;
        bool open;
        int lines;
    };
    const Row rows[] = {
        {"true",
         [](FakeHost &host) {
             host.answer(channel, u"openWindow"_s, [](const Value &) { return MethodResult::ok(true); });
         },
         true, 0},
        {"false",
         [](FakeHost &host) {
             host.answer(channel, u"openWindow"_s, [](const Value &) { return MethodResult::ok(false); });
         },
         false, 0},
        {"the number 1",
         [](FakeHost &host) {
             host.answer(channel, u"openWindow"_s, [](const Value &) { return MethodResult::ok(qint64(1)); });
         },
         false, 0},
        {"null", [](FakeHost &host) { host.accept(channel, u"openWindow"_s); }, false, 0},
        {"no handler", [](FakeHost &) {}, false, 0},
        {"an error",
         [](FakeHost &host) { host.fail(channel, u"openWindow"_s, u"engine-start"_s, u"no engine"_s); },
         false, 1},
    };
    for (const Row &row : rows) {
        TestEngine engine;
        NativeDesktopWindows service(engine.engine, {});
        row.host(engine.host);
        resultOf(service.openWindow({}, stripConfig, u"s"_s, u"overlay"_s));
        EXPECT_EQ(service.isOpen(u"s"_s), row.open) << row.name;
        EXPECT_EQ(engine.lines.size(), row.lines) << row.name;
        if (row.lines) {
            EXPECT_EQ(engine.lines.value(0), u"DesktopWindows.openWindow(s) failed: no engine"_s);
        }
    }
}

TEST_F(NativeDesktopWindowsTest, AnOpenIdIsNotAskedForAgainAndAClosedOneNotClosed)
{
    opens(u"s"_s);
    resultOf(windows.openWindow({}, stripConfig, u"s"_s, u"overlay"_s));
    resultOf(windows.closeWindow(u"other"_s));
    resultOf(windows.makeOrdinary(u"other"_s));
    EXPECT_EQ(resultOf(windows.placementOf(u"other"_s)).value(), std::nullopt);
    EXPECT_EQ(test.host.methods(channel), QStringList{});
}

TEST_F(NativeDesktopWindowsTest, ClosingForgetsTheWindowFirstEvenWhenTheHostFails)
{
    opens(u"s"_s);
    test.host.fail(channel, u"closeWindow"_s, u"E"_s, u"gone"_s);
    QSignalSpy changed(&windows, &DesktopWindows::changed);
    resultOf(windows.closeWindow(u"s"_s));
    EXPECT_FALSE(windows.isOpen(u"s"_s));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(test.host.calls(channel).value(0).arguments, Value::map({{u"id"_s, u"s"_s}}));
    EXPECT_EQ(test.lines, QStringList{u"DesktopWindows.closeWindow(s) failed: gone"_s});
}

TEST_F(NativeDesktopWindowsTest, TheHostsCallsCloseAWindowAndTellOfDisplays)
{
    opens(u"s"_s);
    test.host.accept(channel, u"closeWindow"_s);
    QSignalSpy displays(&windows, &DesktopWindows::displaysChanged);
    EXPECT_TRUE(resultOf(test.host.invoke(channel, u"onDisplaysChanged"_s)).isOk());
    EXPECT_EQ(displays.size(), 1);

    EXPECT_TRUE(resultOf(test.host.invoke(channel, u"onCloseRequested"_s, Value::map({{u"id"_s, u"nope"_s}})))
                    .isOk());
    EXPECT_TRUE(resultOf(test.host.invoke(channel, u"somethingElse"_s)).isOk());
    EXPECT_EQ(test.host.methods(channel), QStringList{});
    EXPECT_TRUE(windows.isOpen(u"s"_s));

    EXPECT_TRUE(
        resultOf(test.host.invoke(channel, u"onCloseRequested"_s, Value::map({{u"id"_s, u"s"_s}}))).isOk());
    EXPECT_FALSE(windows.isOpen(u"s"_s));
    EXPECT_EQ(test.host.methods(channel), QStringList{u"closeWindow"_s});
}

TEST_F(NativeDesktopWindowsTest, DisplaysAreReadFromTheHostsList)
{
    const Value list = Value::list({
        Value::map({{u"id"_s, u"eDP-1"_s},
                    {u"name"_s, u"  Built-in  "_s},
                    {u"x"_s, qint64(0)},
                    {u"y"_s, qint64(0)},
                    {u"width"_s, 1920.0},
                    {u"height"_s, qint64(1080)},
                    {u"main"_s, true},
                    {u"builtIn"_s, true}}),
        Value::map({{u"id"_s, u"HDMI-1"_s},
                    {u"x"_s, qint64(1920)},
                    {u"y"_s, qint64(-200)},
                    {u"width"_s, qint64(2560)},
                    {u"height"_s, qint64(1440)},
                    {u"main"_s, qint64(1)}}),
        Value::map({{u"id"_s, u""_s}, {u"x"_s, 0.0}, {u"y"_s, 0.0}, {u"width"_s, 1.0}, {u"height"_s, 1.0}}),
        Value::map({{u"id"_s, u"DP-3"_s},
                    {u"x"_s, 0.0},
                    {u"y"_s, 0.0},
                    {u"width"_s, u"wide"_s},
                    {u"height"_s, 1.0}}),
        Value(u"DP-4"_s),
    });
    test.host.answer(channel, u"listDisplays"_s, [&](const Value &) { return MethodResult::ok(list); });
    const auto listed = resultOf(windows.listDisplays());
    ASSERT_TRUE(listed && *listed);
    const QList<DesktopDisplay> expected{
        {.id = u"eDP-1"_s,
         .name = u"Built-in"_s,
         .bounds = QRectF(0, 0, 1920, 1080),
         .main = true,
         .builtIn = true},
        {.id = u"HDMI-1"_s, .name = u""_s, .bounds = QRectF(1920, -200, 2560, 1440)},
    };
    EXPECT_EQ(**listed, expected);
}

TEST_F(NativeDesktopWindowsTest, TheDisplayListAnswersNoneOrEmptyAsTheHostDoes)
{
    struct Row {
        const char *name;
        std::function<void(FakeHost &)> host;
        std::optional<QList<DesktopDisplay>> expected;
        QStringList lines;
    };
    const Row rows[] = {
        {"no handler", [](FakeHost &) {}, std::nullopt, {}},
        {"null", [](FakeHost &host) { host.accept(channel, u"listDisplays"_s); }, std::nullopt, {}},
        {"an empty list",
         [](FakeHost &host) {
             host.answer(channel, u"listDisplays"_s,
                         [](const Value &) { return MethodResult::ok(Value(ValueList{})); });
         },
         QList<DesktopDisplay>{},
         {}},
        {"an error",
         [](FakeHost &host) { host.fail(channel, u"listDisplays"_s, u"E"_s, u"no screens"_s); },
         std::nullopt,
         {u"DesktopWindows.listDisplays failed: no screens"_s}},
    };
    for (const Row &row : rows) {
        TestEngine engine;
        NativeDesktopWindows service(engine.engine, {});
        row.host(engine.host);
        const auto listed = resultOf(service.listDisplays());
        ASSERT_TRUE(listed) << row.name;
        EXPECT_EQ(*listed, row.expected) << row.name;
        EXPECT_EQ(engine.lines, row.lines) << row.name;
    }
}

TEST_F(NativeDesktopWindowsTest, APlacementIsReadFromTheHostsMap)
{
    struct Row {
        const char *name;
        Value answer;
        std::optional<DesktopWindowPlacement> expected;
    };
    const auto place = [](std::initializer_list<ValueEntry> extra) {
        ValueMap map{{u"x"_s, qint64(10)},
                     {u"y"_s, 20.5},
                     {u"width"_s, qint64(760)},
                     {u"height"_s, qint64(150)}};
        for (const ValueEntry &entry : extra)
            map.append(entry);
        return Value(std::move(map));
    };
    const QRectF bounds(10, 20.5, 760, 150);
    const Row rows[] = {
        {"on a display, filling it", place({{u"display"_s, u"HDMI-1"_s}, {u"fills"_s, true}}),
         DesktopWindowPlacement{.display = u"HDMI-1"_s, .bounds = bounds, .fills = true}},
        {"an empty display id", place({{u"display"_s, u""_s}, {u"fills"_s, qint64(1)}}),
         DesktopWindowPlacement{.bounds = bounds}},
        {"a number missing", Value::map({{u"x"_s, 1.0}, {u"y"_s, 1.0}, {u"width"_s, 1.0}}), std::nullopt},
        {"null", Value(), std::nullopt},
    };
    opens(u"s"_s);
    for (const Row &row : rows) {
        test.host.answer(channel, u"windowPlacement"_s,
                         [&](const Value &) { return MethodResult::ok(row.answer); });
        const auto placed = resultOf(windows.placementOf(u"s"_s));
        ASSERT_TRUE(placed) << row.name;
        EXPECT_EQ(*placed, row.expected) << row.name;
    }
    EXPECT_EQ(test.host.calls(channel).value(0).arguments, Value::map({{u"id"_s, u"s"_s}}));

    test.host.fail(channel, u"windowPlacement"_s, u"E"_s, u"lost"_s);
    EXPECT_EQ(resultOf(windows.placementOf(u"s"_s)).value(), std::nullopt);
    EXPECT_EQ(test.lines, QStringList{u"DesktopWindows.placementOf(s) failed: lost"_s});
}

TEST_F(NativeDesktopWindowsTest, MakingOrdinaryAsksTheHostAndABrokenChannelIsTheCallers)
{
    opens(u"s"_s);
    test.host.accept(channel, u"makeOrdinary"_s);
    EXPECT_TRUE(resultOf(windows.makeOrdinary(u"s"_s)));
    EXPECT_EQ(test.host.calls(channel).value(0).arguments, Value::map({{u"id"_s, u"s"_s}}));

    test.host.hostEnd()->setMessageHandler(channel, [](const QByteArray &, ChannelEndpoint::Reply reply) {
        reply(QByteArray("\xff\x00", 2));
    });
    const auto ordinary = resultOf(windows.makeOrdinary(u"s"_s));
    ASSERT_FALSE(ordinary);
    EXPECT_EQ(ordinary.error().kind(), MethodResult::Kind::failed);
    const auto listed = resultOf(windows.listDisplays());
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().kind(), MethodResult::Kind::failed);
}

TEST_F(NativeDesktopWindowsTest, TheThemeItems)
{
    EXPECT_EQ(WindowBootstrap::encodeTheme(0xFFFF375Fu, true, std::nullopt),
              (QStringList{u"dark=1"_s, u"accent=4294915935"_s}));
    EXPECT_EQ(WindowBootstrap::encodeTheme(0xFF000000u, false, u""_s),
              (QStringList{u"dark=0"_s, u"accent=4278190080"_s}));
    EXPECT_EQ(WindowBootstrap::encodeTheme(1, true, u"he"_s),
              (QStringList{u"locale=he"_s, u"dark=1"_s, u"accent=1"_s}));
}

} // namespace
