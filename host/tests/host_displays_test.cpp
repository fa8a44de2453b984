#include "fake_window_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/host_displays.h"
#include "kestrovale/host/windows_channel_host.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <map>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

TEST(DisplayNameTest, MakerAndModelElseTheOutput)
{
    struct Row {
        QString manufacturer, model, output, expected;
    };
    const Row rows[] = {
        {u"Dell"_s, u"U2720Q"_s, u"DP-1"_s, u"Dell U2720Q"_s},
        {u"LG"_s, u"LG HDR 4K"_s, u"HDMI-1"_s, u"LG HDR 4K"_s},
        {QString(), QString(), u"HDMI-1"_s, u"HDMI-1"_s},
        {u" "_s, QString(), u"eDP-1"_s, u"eDP-1"_s},
        {u"BOE"_s, QString(), u"eDP-1"_s, u"BOE"_s},
        {QString(), u"Panel 14"_s, u"eDP-1"_s, u"Panel 14"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(displayNameFor(row.manufacturer, row.model, row.output), row.expected)
            << row.output.toStdString();

    for (const char *output : {"eDP-1", "eDP1", "LVDS-1", "DSI-1", "edp-2"})
        EXPECT_TRUE(isBuiltInOutput(QString::fromUtf8(output))) << output;
    for (const char *output : {"HDMI-1", "DP-1", "DVI-I-1", "VGA-1", "Virtual-1", ""})
        EXPECT_FALSE(isBuiltInOutput(QString::fromUtf8(output))) << output;
}

class HostDisplaysTest : public TestFixture
{
protected:
    HostDisplaysTest()
    {
        std::tie(hostEnd, mainEnd) = ChannelEndpoint::makePair();
        mainWindow.move(10, 10);
        mainWindow.resize(1280, 820);
        host = std::make_unique<WindowsChannelHost>(
            hostEnd, &mainWindow, WindowsChannelHostSettings{.startEngine = engines.starter()});
    }
    ~HostDisplaysTest() override
    {
        host.reset();
        drainEvents();
    }

    MethodResult call(const QString &method, const Value &arguments = {})
    {
        return resultOf(MethodChannel(mainEnd, WindowsChannelHost::channelName).invoke(method, arguments));
    }

    /// The listing's display maps by id; the order is the platform's.
    std::map<QString, Value> listedById()
    {
        std::map<QString, Value> byId;
        const MethodResult listed = call(u"listDisplays"_s);
        for (const Value &display : listed.value().asList())
            byId[display[u"id"].asText().value_or(QString())] = display;
        return byId;
    }

    QStringList mainFlags()
    {
        QStringList flags;
        for (const auto &[id, display] : listedById())
            flags.append(id + u'=' + (display[u"main"].asBool().value_or(false) ? u"main"_s : u"-"_s));
        flags.sort();
        return flags;
    }

    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> mainEnd;
    QWidget mainWindow;
    FakeWindowEngines engines;
    std::unique_ptr<WindowsChannelHost> host;
};

TEST_F(HostDisplaysTest, TheFixtureHasALaptopPanelAndAMonitorBesideIt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QStringList names;
    for (const QScreen *screen : QGuiApplication::screens())
        names.append(screen->name());
    names.sort();
    EXPECT_EQ(names, (QStringList{u"HDMI-1"_s, u"eDP-1"_s}));
}

TEST_F(HostDisplaysTest, ListsEveryScreenWithItsIdNameAndPlace)
{
    const MethodResult listed = call(u"listDisplays"_s);
    ASSERT_TRUE(listed.isOk());
    ASSERT_EQ(listed.value().asList().size(), 2);
    std::map<QString, Value> expected;
    expected[u"eDP-1"_s] = Value::map({{u"id"_s, u"eDP-1"_s},
                                       {u"name"_s, u"eDP-1"_s},
                                       {u"main"_s, true},
                                       {u"builtIn"_s, true},
                                       {u"x"_s, 0.0},
                                       {u"y"_s, 0.0},
                                       {u"width"_s, 1920.0},
                                       {u"height"_s, 1080.0}});
    expected[u"HDMI-1"_s] = Value::map({{u"id"_s, u"HDMI-1"_s},
                                        {u"name"_s, u"HDMI-1"_s},
                                        {u"main"_s, false},
                                        {u"builtIn"_s, false},
                                        {u"x"_s, 1920.0},
                                        {u"y"_s, 0.0},
                                        {u"width"_s, 2560.0},
                                        {u"height"_s, 1440.0}});
    EXPECT_EQ(listedById(), expected) << listed.value().debugText().toStdString();
    // The same ids, in the same order, in the next listing.
    EXPECT_EQ(call(u"listDisplays"_s).value(), listed.value());
}

TEST_F(HostDisplaysTest, TheMainFlagFollowsTheMainWindow)
{
    EXPECT_EQ(mainFlags(), (QStringList{u"HDMI-1=-"_s, u"eDP-1=main"_s}));
    mainWindow.move(2100, 200);
    EXPECT_EQ(mainFlags(), (QStringList{u"HDMI-1=main"_s, u"eDP-1=-"_s}));
    // Mostly on the monitor though its corner is on the panel.
    mainWindow.move(1500, 100);
    EXPECT_EQ(mainFlags(), (QStringList{u"HDMI-1=main"_s, u"eDP-1=-"_s}));

    HostDisplayList plugin(&mainWindow);
    std::map<QString, DisplayInfo> displays;
    for (const DisplayInfo &display : plugin.displays())
        displays[display.id] = display;
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_FALSE(displays[u"eDP-1"_s].main);
    EXPECT_TRUE(displays[u"HDMI-1"_s].main);
    EXPECT_TRUE(displays[u"eDP-1"_s].builtIn);
    EXPECT_FALSE(displays[u"HDMI-1"_s].builtIn);
    EXPECT_EQ(displays[u"HDMI-1"_s].frame, QRectF(1920, 0, 2560, 1440));
    EXPECT_EQ(displays[u"HDMI-1"_s].visible, QRectF(1920, 0, 2560, 1440));
    EXPECT_EQ(displays[u"HDMI-1"_s].scaleFactor, 1.0);
}

TEST_F(HostDisplaysTest, TheMainWindowChangingScreenReportsTheDisplays)
{
    QList<QString> fromHost;
    MethodChannel(mainEnd, WindowsChannelHost::channelName).setMethodCallHandler([&](MethodCall made) {
        fromHost.append(made.method);
        return [](MethodResult result) -> QCoro::Task<MethodResult> { co_return result; }(MethodResult::ok());
    });
    mainWindow.show();
    drainEvents();
    fromHost.clear();
    const auto movedTo = [&](QPoint corner) {
        fromHost.clear();
        mainWindow.move(corner);
        drainEvents();
        return fromHost.size();
    };
    EXPECT_EQ(movedTo(QPoint(2100, 200)), 1) << "onto the monitor";
    EXPECT_EQ(fromHost.value(0), u"onDisplaysChanged"_s);
    EXPECT_EQ(movedTo(QPoint(2300, 300)), 0) << "within the monitor";
    EXPECT_EQ(movedTo(QPoint(40, 40)), 1) << "back onto the panel";
    mainWindow.hide();
}

TEST_F(HostDisplaysTest, AWindowOnADisplayCoversItBorderlessOnTopAndWithoutTheFocus)
{
    ASSERT_TRUE(call(u"openWindow"_s,
                     Value::map({{u"id"_s, u"display-1"_s},
                                 {u"kind"_s, u"detached"_s},
                                 {u"display"_s, u"HDMI-1"_s},
                                 {u"width"_s, 400}}))
                    .isOk());
    QWidget *window = host->windowOf(u"display-1"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(1920, 0, 2560, 1440));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(waitUntil([&] { return window->isVisible(); }));

    const Value placement = call(u"windowPlacement"_s, Value::map({{u"id"_s, u"display-1"_s}})).value();
    EXPECT_EQ(placement,
              Value::map({{u"fills"_s, true},
                          {u"x"_s, 1920.0},
                          {u"y"_s, 0.0},
                          {u"width"_s, 2560.0},
                          {u"height"_s, 1440.0},
                          {u"display"_s, u"HDMI-1"_s}}))
        << placement.debugText().toStdString();
    window->resize(2559, 1440);
    EXPECT_EQ(call(u"windowPlacement"_s, Value::map({{u"id"_s, u"display-1"_s}})).value()[u"fills"],
              Value(false));

    // Made ordinary: a normal frame, 1000 by 700, centred in the work area.
    EXPECT_TRUE(call(u"makeOrdinary"_s, Value::map({{u"id"_s, u"display-1"_s}})).isOk());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->geometry(), QRect(1920 + 780, 370, 1000, 700));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(HostDisplaysTest, AnUnknownDisplayIsIgnored)
{
    ASSERT_TRUE(
        call(
            u"openWindow"_s,
            Value::map({{u"id"_s, u"w"_s}, {u"display"_s, u"DP-9"_s}, {u"width"_s, 900}, {u"height"_s, 640}}))
            .isOk());
    ASSERT_TRUE(call(u"openWindow"_s,
                     Value::map({{u"id"_s, u"top"_s}, {u"display"_s, u"DP-9"_s}, {u"alwaysOnTop"_s, true}}))
                    .isOk());
    QWidget *window = host->windowOf(u"w"_s);
    EXPECT_EQ(window->geometry(), QRect(58, 58, 900, 640)) << "48 right of and below the main window";
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(host->windowOf(u"top"_s)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const Value placement = call(u"windowPlacement"_s, Value::map({{u"id"_s, u"w"_s}})).value();
    EXPECT_EQ(placement,
              Value::map({{u"fills"_s, false},
                          {u"x"_s, 58.0},
                          {u"y"_s, 58.0},
                          {u"width"_s, 900.0},
                          {u"height"_s, 640.0},
                          {u"display"_s, u"eDP-1"_s}}));
}

TEST_F(HostDisplaysTest, TheOverlayStripOpensOverTheMainWindowOnItsScreen)
{
    mainWindow.move(2000, 100);
    ASSERT_TRUE(call(u"openWindow"_s,
                     Value::map({{u"id"_s, u"strip"_s},
                                 {u"kind"_s, u"overlay"_s},
                                 {u"borderless"_s, true},
                                 {u"width"_s, 900},
                                 {u"height"_s, 120}}))
                    .isOk());
    // (2000 + (1280 - 900) / 2, 100 + (410 - 120) / 2)
    EXPECT_EQ(host->windowOf(u"strip"_s)->geometry(), QRect(2190, 245, 900, 120));
}

} // namespace
