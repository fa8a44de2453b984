/*
 * Tests display windows as a running read opens them, from the request to the placed window and
 * its stored settings. The fixture's start() makes a PrompterSession; its openDisplaySurface call
 * reaches DisplayWindowHost, which parses the start arguments, places a window and builds a
 * DisplaySurface on an engine of its own. The main engine and the windows share one preference
 * backend, and the strip channel of each window is relayed to the main host, so a choice made in a
 * window can be read from the main engine's preferences.
 */
#include "display_fakes.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/host/host_displays.h"
#include "kestrovale/host/window_geometry.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/strip_keeper.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <map>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString words = u"Good evening and welcome\n\nto the late show tonight"_s;

/// One display window as the host makes it: an engine of its own whose
/// strip channel the host relays to the main window, a top-level window on
/// the display asked for, the surface over a member model of the show.
struct OpenedDisplay {
    // The backend comes from the main engine, so both work on the same stored values.
    explicit OpenedDisplay(std::shared_ptr<PreferenceBackend> process) : window(std::move(process)) {}
    WindowBootstrap bootstrap;
    WindowConfig config;
    WindowEngine window;
    FakeMember member;
    DisplaySurface *surface = nullptr;
};

/// The windows service over a stand-in of the host: it places a window on
/// the display of the id given, as the host does, and roots a display
/// surface in it from its start arguments.
class DisplayWindowHost final : public DesktopWindows
{
public:
    DisplayWindowHost(FakeHost &mainHost, std::shared_ptr<PreferenceBackend> process)
        : m_mainHost(mainHost), m_process(std::move(process))
    {
    }

    // Open windows by id. Taking an entry out destroys the window together with its engine, so
    // references into it end there.
    std::map<QString, std::unique_ptr<OpenedDisplay>> windows;

    bool isOpen(const QString &id) const override { return windows.contains(id); }
    // Nothing is awaited in the body, so the window is complete when the task is. The arguments
    // are taken by value, as a coroutine may outlive the caller's own.
    QCoro::Task<void> openWindow(QStringList arguments, WindowConfig config, QString id,
                                 QString kind) override
    {
        auto opened = std::make_unique<OpenedDisplay>(m_process);
        // parse expects the id and the kind in front of the remaining arguments.
        opened->bootstrap = WindowBootstrap::parse(QStringList{id, kind} + arguments);
        opened->config = config;
        // Relayed before the surface is built, so that whatever the surface sends on the channel
        // from its start reaches the main host.
        opened->window.host.relay(StripKeeper::channelName.toString(), m_mainHost);
        QWidget &window = opened->window.window;
        window.setWindowTitle(config.title.value_or(QString()));
        // This size holds only when no display is asked for or its id is unknown; otherwise the
        // geometry set below replaces it.
        window.resize(config.size);
        if (config.display)
            if (const auto display = host::displayWithId(*config.display)) {
                window.setScreen(display->screen);
                // The display's rectangle is converted with its scale first, since Qt places
                // widgets in logical coordinates.
                window.setGeometry(host::logicalRect(display->rectangle, display->scale).toRect());
            }
        opened->surface = new DisplaySurface(
            opened->window.engine,
            {.model = &opened->member, .displayScope = opened->bootstrap.displayKey(), .onClose = [] {}},
            &window);
        // No layout is set here, so the surface takes the window's size by hand, after the
        // placement has settled it.
        opened->surface->resize(window.size());
        window.show();
        // emplace leaves an existing entry as it is, so an id must be new. The signal comes
        // afterwards, so a listener that calls isOpen already finds the window.
        windows.emplace(id, std::move(opened));
        Q_EMIT changed();
        co_return;
    }
    QCoro::Task<void> closeWindow(QString id) override
    {
        // An unknown id removes nothing, but the signal is sent all the same.
        windows.erase(id);
        Q_EMIT changed();
        co_return;
    }

private:
    FakeHost &m_mainHost;
    std::shared_ptr<PreferenceBackend> m_process;
};

class DisplayWindowTest : public TestFixture
{
protected:
    // The body runs before any member is destroyed, so the read ends while the hub, the windows
    // and the main engine are still there. The read is null when a test never started one or has
    // already reset it.
    ~DisplayWindowTest() override
    {
        if (read)
            resultOf(read->end());
        drainEvents();
    }

    std::shared_ptr<PrompterSession> start(const QString &title)
    {
        // The services hold plain pointers to members of the fixture, so the read must not outlive
        // it. A fake follow stands in for the real one, and the read starts paused so that it does
        // not move by itself.
        PrompterReadServices services{.connectivity = &hub,
                                      .windows = &windows,
                                      .follow = [](PrompterFollowSetup setup) {
                                          return std::make_unique<FakeFollow>(std::move(setup));
                                      }};
        read = resultOf(PrompterSession::start(
            main.engine, Script(ScriptFields{.id = u"s1"_s, .title = title, .text = words}), services,
            {.startPaused = true}));
        return read;
    }

    WindowEngine main;
    // Works on the main engine, whose host receives the relayed strip channel of the windows.
    StripKeeper keeper{main.engine};
    FakeConnectivity hub;
    DisplayWindowHost windows{main.host, main.backend};
    std::shared_ptr<PrompterSession> read;
};

TEST_F(DisplayWindowTest, TheTestRunsOnTwoScreens)
{
    // The placement test below needs a second screen at exactly this position, so a wrong platform
    // setup shows up here first.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_TRUE(host::displayWithId(u"HDMI-1"_s));
    EXPECT_EQ(host::displayWithId(u"HDMI-1"_s)->rectangle, QRect(1920, 0, 2560, 1440));
}

TEST_F(DisplayWindowTest, ADisplayWindowForTheSecondScreenLandsThereAndKeepsItsOwnMirrorAndSize)
{
    // The main window's own look, which the display's choices must leave alone.
    const PrompterDisplaySettings mainLook = PrompterDisplaySettings().copyWith({.fontScale = 1.2});
    // Saved before the window opens, so the shared look is there when the display loads its
    // settings.
    resultOf(PrompterDisplayStore(&main.engine).saveIn(main.engine.preferences(), mainLook));

    start(u"Late show"_s);
    const auto id = resultOf(read->windows().openDisplaySurface(u"Stage"_s, u"HDMI-1"_s, u"hdmi"_s));
    ASSERT_TRUE(id);
    OpenedDisplay &display = *windows.windows.at(*id);
    EXPECT_EQ(display.window.window.windowTitle(), u"Late show"_s);
    EXPECT_EQ(display.window.window.screen()->name(), u"HDMI-1"_s);
    EXPECT_TRUE(QRect(1920, 0, 2560, 1440).contains(display.window.window.geometry()))
        << display.window.window.geometry().x() << "," << display.window.window.geometry().y();
    EXPECT_EQ(display.bootstrap.item(u"member_name"_s), u"Stage"_s);
    EXPECT_EQ(display.bootstrap.item(u"host_port"_s), u"4711"_s);
    EXPECT_EQ(display.surface->store().scope(), u"hdmi"_s);
    ASSERT_TRUE(waitUntil([&] { return display.surface->settings() == mainLook; }))
        << "a display without its own choices starts from the shared look";

    // The text exists only once a script with words has arrived, and the checks at the end need
    // it.
    display.member.receive(words);
    display.surface->toggleMirror();
    display.surface->setFontScale(1.5);

    const PreferenceStore &kept = main.engine.preferences();
    // The mirror was changed before the font scale, so the wait is for the later of the two
    // changes.
    ASSERT_TRUE(waitUntil([&] { return kept.getDouble(u"prompter.display.fontScale@hdmi"_s) == 1.5; }));
    EXPECT_EQ(kept.getBool(u"prompter.display.mirrorH@hdmi"_s), true);
    // The shared keys still hold the main look: not mirrored, and 1.2 where the display has 1.5.
    EXPECT_EQ(kept.getBool(u"prompter.display.mirrorH"_s), false);
    EXPECT_EQ(kept.getDouble(u"prompter.display.fontScale"_s), 1.2);
    EXPECT_EQ(resultOf(PrompterDisplayStore(&main.engine).load()), mainLook);

    // Mirrored like the main window's text: the one mirror flips the text's painting.
    ASSERT_TRUE(display.surface->text());
    EXPECT_TRUE(display.surface->mirror()->isMirrored());
    // The flip depends on the width of the text, so the expected transform is worked out from the
    // text's present width.
    EXPECT_EQ(PrompterMirror::transformFor(display.surface->text()),
              PrompterMirror::transform(true, display.surface->text()->width()));
    EXPECT_DOUBLE_EQ(display.surface->text()->inputs().fontScale, 1.5);
}

TEST_F(DisplayWindowTest, TheWindowsTitleAndJoinItems)
{
    struct Row {
        QString title;
        QString memberName;
        std::optional<QString> displayKey;
        QString windowTitle;
        QStringList items;
    };
    // A blank or empty title falls back to the program's name. An empty member name, and a display
    // key that is empty or not given, leave their item out instead of sending it without a value.
    const Row rows[] = {
        {u"Keynote"_s,
         u"Stage"_s,
         u"k1"_s,
         u"Keynote"_s,
         {u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Stage"_s, u"display_key=k1"_s}},
        {u"   "_s, u""_s, std::nullopt, u"Kestrovale"_s, {u"host_port=4711"_s, u"host_secret=s3cret"_s}},
        {u""_s,
         u"Stage"_s,
         u""_s,
         u"Kestrovale"_s,
         {u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Stage"_s}},
    };
    for (const Row &row : rows) {
        start(row.title);
        const auto id = resultOf(read->windows().openDisplaySurface(row.memberName, std::nullopt,
                                                                    row.displayKey));
        ASSERT_TRUE(id) << row.title.toStdString();
        const OpenedDisplay &display = *windows.windows.at(*id);
        EXPECT_EQ(display.config.title, row.windowTitle) << row.title.toStdString();
        EXPECT_EQ(display.window.window.windowTitle(), row.windowTitle) << row.title.toStdString();
        QStringList items;
        // Items are written as key=value and both lists are sorted, so only the content counts and
        // not the order.
        for (auto it = display.bootstrap.items.cbegin(); it != display.bootstrap.items.cend(); ++it)
            items.append(it.key() + u'=' + it.value());
        QStringList expected = row.items;
        expected.sort();
        items.sort();
        EXPECT_EQ(items, expected) << row.title.toStdString();
        EXPECT_EQ(display.bootstrap.kind, u"detached"_s);
        // The read ends while its window is still open, and the next row starts with no read and
        // no windows. The reset also keeps the destructor from ending it a second time.
        resultOf(read->end());
        read.reset();
        windows.windows.clear();
    }
}

} // namespace
