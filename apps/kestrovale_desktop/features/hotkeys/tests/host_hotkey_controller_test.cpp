#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/hotkeys/host_hotkey_controller.h"
#include "kestrovale/hotkeys/station_door.h"
#include "kestrovale/read/prompter_session.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Ten words in three paragraphs: starts 0, 4, 7.
const QString tenWords = u"one two three four\n\nfive six seven\n\neight nine ten"_s;

class HostHotkeyControllerTest : public TestFixture
{
protected:
    HostHotkeyControllerTest()
    {
        host.answer(hotkeys, u"setBindings"_s,
                    [](const Value &) { return MethodResult::ok(Value(ValueMap{})); });
    }
    ~HostHotkeyControllerTest() override
    {
        StationDoor::of(engine.scope()).unbind(binding);
        if (session)
            resultOf(session->end());
        drainEvents();
    }

    void startRead()
    {
        session = resultOf(PrompterSession::start(
            engine,
            Script(
                ScriptFields{.id = u"s1"_s, .title = u"Talk"_s, .languageCode = u"en"_s, .text = tenWords}),
            PrompterReadServices{.connectivity = &hub, .windows = &windows},
            PrompterStartOptions{.onReadEnded = [](double) {}, .startPaused = true}));
    }
    void press(const QString &id)
    {
        resultOf(host.invoke(hotkeys, u"hotKeyPressed"_s, Value::map({{u"id"_s, id}})));
        drainEvents();
    }

    const QString hotkeys = u"kestrovale/hotkeys"_s;
    QTemporaryDir folder;
    FakeHost host;
    QStringList diagnostics;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{
                         .diagnostics = [this](const QString &line) { diagnostics.append(line); }}};
    bool overlayOn = true;
    HotkeyRegistry registry{HotkeyRegistrySettings{.channel = engine.channel(hotkeys)}};
    HostHotkeyController controller{engine, registry, [this] { return overlayOn; }};
    FakeConnectivity hub;
    FakeWindows windows;
    std::shared_ptr<PrompterSession> session;
    StationDoor::Binding binding = 0;
};

TEST_F(HostHotkeyControllerTest, WithoutAReadNothingHappens)
{
    int ends = 0;
    binding = StationDoor::of(engine.scope()).bind(StationDoorHandler{.end = [&ends]() -> QCoro::Task<void> {
        ++ends;
        co_return;
    }});
    for (const HotkeyAction &action : hotkeyActions())
        press(action.id);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(diagnostics.contains(u"[hotkeys] togglePlay pressed with no read"_s))
        << diagnostics.join(u'\n').toStdString();
}

TEST_F(HostHotkeyControllerTest, KeysDriveTheCurrentRead)
{
    startRead();
    press(u"togglePlay"_s);
    EXPECT_TRUE(session->playing());
    press(u"speedUp"_s);
    EXPECT_DOUBLE_EQ(session->speed(), 1.1);
    press(u"speedDown"_s);
    press(u"speedDown"_s);
    EXPECT_DOUBLE_EQ(session->speed(), 0.9);

    press(u"nudgeForward"_s);
    EXPECT_EQ(session->position(), 8);
    press(u"nudgeForward"_s); // stops at the last word
    EXPECT_EQ(session->position(), 9);
    press(u"nudgeBack"_s);
    press(u"nudgeBack"_s); // stops at the first
    EXPECT_EQ(session->position(), 0);

    press(u"blockForward"_s);
    EXPECT_EQ(session->position(), 4);
    press(u"toTop"_s);
    EXPECT_EQ(session->position(), 0);
    press(u"undoJump"_s); // no station: nothing, and the read has no undo of its own
    press(u"ed.playPause"_s);
    press(u"unknown"_s);
    EXPECT_EQ(session->position(), 0);
}

TEST_F(HostHotkeyControllerTest, TheStationDoorIsAskedFirst)
{
    startRead();
    bool live = true;
    QList<int> steps;
    int tops = 0;
    int undos = 0;
    int ends = 0;
    binding = StationDoor::of(engine.scope())
                  .bind(StationDoorHandler{
                      .undoJump = [&] { return std::optional<bool>(++undos > 0); },
                      .end = [&ends]() -> QCoro::Task<void> {
                          ++ends;
                          co_return;
                      },
                      .stepBlock =
                          [&](int direction) {
                              steps.append(direction);
                              return std::optional<bool>(live);
                          },
                      .toTop =
                          [&] {
                              ++tops;
                              return std::optional<bool>(live);
                          },
                  });
    press(u"blockForward"_s);
    press(u"blockBack"_s);
    EXPECT_EQ(steps, (QList<int>{1, -1}));
    EXPECT_EQ(session->position(), 0); // the editor's live reading moved, not the read

    live = false;
    press(u"blockForward"_s);
    EXPECT_EQ(session->position(), 4);
    press(u"toTop"_s);
    EXPECT_EQ(tops, 1);
    EXPECT_EQ(session->position(), 0);
    press(u"undoJump"_s);
    press(u"endShow"_s);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(session->ended()); // ending is the station's to confirm
}

TEST_F(HostHotkeyControllerTest, OverlayKeysReachAnOpenStripOnlyWhereTheOverlayIs)
{
    startRead();
    const std::optional<QString> strip = resultOf(session->windows().openStripSurface());
    ASSERT_TRUE(strip);
    const QString control = u"kestrovale/overlayctl/"_s + *strip;
    for (const QString &method : {u"collapse"_s, u"clickThrough"_s, u"adjust"_s, u"reloadBindings"_s})
        host.accept(control, method);

    overlayOn = false;
    for (const QString &id : {u"collapse"_s, u"toggleClickThrough"_s, u"adjust"_s, u"close"_s})
        press(id);
    EXPECT_TRUE(host.methods(control).isEmpty());
    EXPECT_TRUE(windows.isOpen(*strip));

    overlayOn = true;
    press(u"collapse"_s);
    press(u"toggleClickThrough"_s);
    press(u"adjust"_s);
    EXPECT_TRUE(waitUntil([&] { return host.methods(control).size() == 3; }));
    EXPECT_EQ(host.methods(control), (QStringList{u"collapse"_s, u"clickThrough"_s, u"adjust"_s}));

    // One change of a binding: one reload.
    resultOf(registry.rebind(u"speedUp"_s, HotkeyBinding(0x75, {HotkeyModifier::control}), true));
    EXPECT_TRUE(waitUntil([&] { return host.methods(control).count(u"reloadBindings"_s) == 1; }));
    drainEvents();
    EXPECT_EQ(host.methods(control).count(u"reloadBindings"_s), 1);

    press(u"close"_s);
    EXPECT_TRUE(waitUntil([&] { return !windows.isOpen(*strip); }));
}

} // namespace
