/*
 * Checks how LocalScreens turns the screens wanted for a read into native windows, and what it
 * reports when windows or displays change. The calls go through the real NativeDesktopWindows
 * client to a faked host, whose answers come from the fixture's fields. A test sets those fields,
 * makes a call and then compares screen states, wanted ids, open windows or log lines. made() has
 * to run before the helpers that use screens. The naming of displays and the storing of their
 * names are checked as well.
 */
#include "prompter_session_fixture.h"

#include "kestrovale/read/local_screens.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString channel = u"kestrovale/windows"_s;
// A display's screen id is a fixed prefix followed by the host's own id, so eDP-1 becomes
// this-computer:display:eDP-1. The separate window's id names no display.
const QString left = u"this-computer:display:eDP-1"_s;
const QString right = u"this-computer:display:HDMI-1"_s;
const QString separate = u"this-computer:window"_s;

// Builds one display in the shape of the host's listDisplays answer. The id is the host's bare
// one, without the prefix of the screen ids above.
Value displayEntry(const QString &id, const QString &name, QRectF bounds, bool main = false)
{
    return Value::map({{u"id"_s, id},
                       {u"name"_s, name},
                       {u"x"_s, bounds.x()},
                       {u"y"_s, bounds.y()},
                       {u"width"_s, bounds.width()},
                       {u"height"_s, bounds.height()},
                       {u"main"_s, main}});
}

/// The offscreen two-screen layout: the main window on eDP-1, HDMI-1 to its right.
ValueList twoScreens()
{
    return {displayEntry(u"eDP-1"_s, u"Built-in"_s, QRectF(0, 0, 1920, 1080), true),
            displayEntry(u"HDMI-1"_s, u"Studio"_s, QRectF(1920, 0, 2560, 1440))};
}

/// Local screens over the real windows client, its host faked: windows open
/// where they are asked to and fill their display unless told otherwise.
class LocalScreensTest : public PrompterSessionTest
{
protected:
    // The answers capture this and read the fields at each call, so a test can change the host's
    // behaviour after LocalScreens is built.
    LocalScreensTest()
    {
        test.host.answer(channel, u"listDisplays"_s, [this](const Value &) {
            // Without a list the host answers with an empty Value, which is not the same as a list
            // without entries.
            return listed ? MethodResult::ok(Value(*listed)) : MethodResult::ok(Value());
        });
        test.host.answer(channel, u"openWindow"_s, [this](const Value &request) {
            if (refuse)
                return MethodResult::ok(false);
            // A request without a display is stored as an empty text, which keeps it apart from a
            // window that is not in placed at all. A refused window is not stored.
            placed.insert(request[u"id"].asText().value_or(QString()),
                          request[u"display"].asText().value_or(QString()));
            return MethodResult::ok(true);
        });
        test.host.answer(channel, u"windowPlacement"_s, [this](const Value &request) {
            const QString display = placed.value(request[u"id"].asText().value_or(QString()));
            // landOn wins over the display asked for: with landOn eDP-1, a window that asked for
            // HDMI-1 is reported on eDP-1.
            return MethodResult::ok(Value::map({{u"display"_s, landOn.value_or(display)},
                                                {u"x"_s, 0.0},
                                                {u"y"_s, 0.0},
                                                {u"width"_s, 100.0},
                                                {u"height"_s, 100.0},
                                                {u"fills"_s, fills}}));
        });
        test.host.accept(channel, u"makeOrdinary"_s);
        test.host.accept(channel, u"closeWindow"_s);
    }
    // LocalScreens goes first, while the windows client and the held read are still alive.
    // shownRead is declared after screens, so without this line it would be destroyed before it.
    ~LocalScreensTest() override { screens.reset(); }

    // Replaces any earlier LocalScreens and takes the result of a refresh, so that the host's
    // displays are known when the test goes on. The reference is valid until the next made() or
    // screens.reset().
    LocalScreens &made()
    {
        screens = std::make_unique<LocalScreens>(test.engine, native,
                                                 LocalScreens::Names{u"Display"_s, u"Separate window"_s});
        resultOf(screens->refresh());
        return *screens;
    }

    // Starts a paused read on the same windows client that LocalScreens uses. A test with two
    // reads gives them different ids.
    std::shared_ptr<PrompterSession> read(const QString &id = u"s1"_s)
    {
        PrompterReadServices given = services();
        given.windows = &native;
        const auto session = start(scriptOf(tenWords, id), {.startPaused = true}, given);
        session->windows().acquireSurface();
        return session;
    }

    /// The host says the displays changed; the passes it starts run out.
    void displaysChange(std::optional<ValueList> now)
    {
        // The list changes before the host tells of it, so that a pass started by the message
        // already finds the new one.
        listed = std::move(now);
        EXPECT_TRUE(resultOf(test.host.invoke(channel, u"onDisplaysChanged"_s)).isOk());
        drainEvents();
        resultOf(screens->refresh());
    }

    void userCloses(const QString &windowId)
    {
        EXPECT_TRUE(resultOf(test.host.invoke(channel, u"onCloseRequested"_s,
                                              Value::map({{u"id"_s, windowId}})))
                        .isOk());
        drainEvents();
        resultOf(screens->refresh()); // its pass runs after the ones asked for
    }

    // Searches the open windows for the one that belongs to the screen. The result is empty when
    // there is none, so a test can check for that before it uses the id.
    QString windowOf(const QString &screenId)
    {
        for (const QString &id : native.openIds())
            if (screens->rowOfWindow(id) == screenId)
                return id;
        return {};
    }

    // std::nullopt means that the host gives no list at all.
    std::optional<ValueList> listed = twoScreens();
    QHash<QString, QString> placed;
    std::optional<QString> landOn;
    bool fills = true;
    bool refuse = false;
    NativeDesktopWindows native{test.engine, {}};
    std::unique_ptr<LocalScreens> screens;
    // Held by the fixture, so the read outlives the test's body and is still there when the
    // destructor drops screens.
    std::shared_ptr<PrompterSession> shownRead;
    QStringList shownTargets;
};

// namesOf returns pairs of id and name in order of position, and numbers a name only when more
// than one display has it.
TEST(LocalScreenNames, SharedNamesAreNumberedFromTheLeft)
{
    struct Row {
        const char *name;
        QList<DesktopDisplay> displays;
        QList<std::pair<QString, QString>> expected;
    };
    // The x position comes first: A at 0 is ahead of B at 2560 although B is listed first. In the
    // second row the bounds are equal and the id decides. In the third both have x = 0, so y
    // decides, and B at 0 is ahead of A at 500. A missing name is replaced by the given text
    // before the numbering, so two nameless displays become Display (1) and Display (2).
    const Row rows[] = {
        {"the same name, right one listed first",
         {{.id = u"B"_s, .name = u"Dell"_s, .bounds = QRectF(2560, 0, 2560, 1440)},
          {.id = u"A"_s, .name = u"Dell"_s, .bounds = QRectF(0, 0, 2560, 1440)}},
         {{u"A"_s, u"Dell (1)"_s}, {u"B"_s, u"Dell (2)"_s}}},
        {"no names",
         {{.id = u"B"_s, .bounds = QRectF(0, 0, 10, 10)}, {.id = u"A"_s, .bounds = QRectF(0, 0, 10, 10)}},
         {{u"A"_s, u"Display (1)"_s}, {u"B"_s, u"Display (2)"_s}}},
        {"a name used once stays",
         {{.id = u"A"_s, .name = u"Studio"_s, .bounds = QRectF(0, 500, 10, 10)},
          {.id = u"B"_s, .bounds = QRectF(0, 0, 10, 10)}},
         {{u"B"_s, u"Display"_s}, {u"A"_s, u"Studio"_s}}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(LocalScreens::namesOf(row.displays, u"Display"_s), row.expected) << row.name;
}

TEST_F(LocalScreensTest, ADisplayScreenOpensAFullScreenWindowOnItsDisplay)
{
    LocalScreens &local = made();
    const auto session = read();
    EXPECT_EQ(local.stateOf(right), std::nullopt);
    resultOf(local.show(session, {u"phone-1"_s, right}));
    // phone-1 is not a screen of this computer, so it is not among the wanted ids.
    EXPECT_EQ(local.wantedFor(session.get()), QStringList{right});
    EXPECT_EQ(local.stateOf(right), LocalScreenState::showing);
    const QString window = windowOf(right);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(placed.value(window), u"HDMI-1"_s);
    EXPECT_TRUE(local.holdsWindowFor(session.get()));
    EXPECT_EQ(local.rowOfWindow(window), right);
    EXPECT_EQ(test.host.methods(channel).count(u"makeOrdinary"_s), 0);

    // Cleared so that the empty list of calls expected below speaks for the second show alone.
    test.host.clearCalls();
    int changed = 0;
    const ScopedConnection watch = local.observe([&changed] { ++changed; });
    resultOf(local.show(session, {u"phone-1"_s, right}));
    EXPECT_EQ(changed, 0); // the same read and targets: no pass
    EXPECT_EQ(test.host.methods(channel), QStringList{});
    resultOf(local.reopen(right)); // showing: nothing to do
    EXPECT_EQ(local.stateOf(right), LocalScreenState::showing);

    resultOf(local.stop());
    EXPECT_FALSE(native.isOpen(window));
    EXPECT_EQ(local.stateOf(right), std::nullopt);
    EXPECT_TRUE(local.wantedFor(session.get()).isEmpty());
}

TEST_F(LocalScreensTest, WhereAWindowEndsUpDecidesItsState)
{
    struct Row {
        const char *name;
        QString screen;
        std::optional<QString> landOn;
        bool fills;
        bool refuse;
        LocalScreenState expected;
        bool ordinary;
        // The display named in the open request; std::nullopt when it named none or when the
        // window was refused.
        std::optional<QString> askedDisplay;
    };
    // A display screen counts as showing when its window is on the display it asked for and fills
    // it. Failing either, it becomes notFullScreen and the window is made ordinary. On the main
    // window's display no display is asked for, and the state is notFullScreen without a
    // makeOrdinary call. The separate window counts as showing although it fills nothing.
    const Row rows[] = {
        {"fills its display", right, std::nullopt, true, false, LocalScreenState::showing, false,
         u"HDMI-1"_s},
        {"does not fill it", right, std::nullopt, false, false, LocalScreenState::notFullScreen, true,
         u"HDMI-1"_s},
        {"lands elsewhere", right, u"eDP-1"_s, true, false, LocalScreenState::notFullScreen, true,
         u"HDMI-1"_s},
        {"the main window's display", left, std::nullopt, true, false, LocalScreenState::notFullScreen, false,
         std::nullopt},
        {"the separate window", separate, std::nullopt, false, false, LocalScreenState::showing, false,
         std::nullopt},
        {"refused", right, std::nullopt, true, true, LocalScreenState::failed, false, std::nullopt},
    };
    for (const Row &row : rows) {
        landOn = row.landOn;
        fills = row.fills;
        refuse = row.refuse;
        placed.clear();
        test.host.clearCalls();
        // Each row gets a new LocalScreens and a new read, so a state such as failed does not
        // carry over from the row before.
        LocalScreens &local = made();
        const auto session = read();
        resultOf(local.show(session, {row.screen}));
        EXPECT_EQ(local.stateOf(row.screen), row.expected) << row.name;
        EXPECT_EQ(test.host.methods(channel).contains(u"makeOrdinary"_s), row.ordinary) << row.name;
        if (!row.refuse) {
            const QString window = windowOf(row.screen);
            // The default ? stands for a window missing from placed, so it cannot pass for the
            // empty text of a window that asked for no display.
            EXPECT_EQ(placed.value(window, u"?"_s), row.askedDisplay.value_or(QString())) << row.name;
        }
        // The rows share one windows client, so the windows have to close before the next row
        // searches the open ones.
        resultOf(local.stop());
    }
    // The row gives fills as true, yet the line says false: filling a display other than the one
    // asked for does not count.
    EXPECT_TRUE(test.lines.contains(
        u"LocalScreens: this-computer:display:HDMI-1 asked for display HDMI-1, landed on eDP-1 (fills: false)"_s));
}

TEST_F(LocalScreensTest, AFailedScreenStaysFailedUntilReopened)
{
    LocalScreens &local = made();
    const auto session = read();
    refuse = true;
    resultOf(local.show(session, {right}));
    EXPECT_EQ(local.stateOf(right), LocalScreenState::failed);
    refuse = false;
    // The host would open the window now, but a refresh does not try a failed screen again; reopen
    // does.
    resultOf(local.refresh());
    EXPECT_EQ(local.stateOf(right), LocalScreenState::failed);
    resultOf(local.reopen(right));
    EXPECT_EQ(local.stateOf(right), LocalScreenState::showing);
}

TEST_F(LocalScreensTest, ClosingAWindowByHandUnticksItsScreen)
{
    LocalScreens &local = made();
    shownRead = read();
    shownTargets = {right, separate};
    resultOf(local.show(shownRead, shownTargets));
    QStringList closed;
    QObject::connect(&local, &LocalScreens::closedHere, [&closed](const QString &id) { closed.append(id); });
    userCloses(windowOf(right));
    // The display is still listed, so the closing counts as the user's. Just the closed screen
    // leaves the wanted ids, and closedHere names it once.
    EXPECT_EQ(local.wantedFor(shownRead.get()), QStringList{separate});
    EXPECT_EQ(closed, QStringList{right});
    EXPECT_EQ(local.stateOf(right), std::nullopt);
    EXPECT_EQ(local.stateOf(separate), LocalScreenState::showing);
    EXPECT_TRUE(
        test.lines.contains(u"LocalScreens: this-computer:display:HDMI-1 closed over there — unticked"_s));
}

TEST_F(LocalScreensTest, AnUnpluggedDisplayClosesItsWindowAndReopensItWhenBack)
{
    LocalScreens &local = made();
    const auto session = read();
    resultOf(local.show(session, {right, separate}));
    const QString first = windowOf(right);
    // Counts closedHere, which has to stay silent when a window closes because its display is
    // gone.
    int closed = 0;
    QObject::connect(&local, &LocalScreens::closedHere, [&closed] { ++closed; });

    displaysChange(ValueList{twoScreens().first()});
    EXPECT_FALSE(native.isOpen(first));
    EXPECT_EQ(local.stateOf(right), std::nullopt);
    // The screen stays wanted while its display is missing, which lets the window come back once
    // the display is listed again.
    EXPECT_EQ(local.wantedFor(session.get()), (QStringList{right, separate}));
    EXPECT_EQ(local.stateOf(separate), LocalScreenState::showing);

    displaysChange(twoScreens());
    EXPECT_EQ(local.stateOf(right), LocalScreenState::showing);
    EXPECT_TRUE(native.isOpen(windowOf(right)));
    EXPECT_EQ(closed, 0);

    displaysChange(std::nullopt); // no list from the host: no display screen stays
    EXPECT_EQ(local.stateOf(right), std::nullopt);
    EXPECT_EQ(local.stateOf(separate), LocalScreenState::showing);
}

// Sends the same close request as the test of a window closed by hand; what differs is the display
// list. HDMI-1 is already missing from it when the request arrives, so the screen stays ticked.
TEST_F(LocalScreensTest, AWindowGoneWithItsMonitorStaysWanted)
{
    LocalScreens &local = made();
    shownRead = read();
    shownTargets = {right};
    resultOf(local.show(shownRead, shownTargets));
    // The window closes first, the display list tells of the unplugging after.
    listed = ValueList{twoScreens().first()};
    userCloses(windowOf(right));
    EXPECT_EQ(local.wantedFor(shownRead.get()), QStringList{right});
    EXPECT_TRUE(test.lines.contains(u"LocalScreens: this-computer:display:HDMI-1 went with its monitor"_s));
}

TEST_F(LocalScreensTest, ANewReadClosesTheWindowsOfTheOldOneFirst)
{
    LocalScreens &local = made();
    const auto first = read(u"s1"_s);
    resultOf(local.show(first, {right}));
    const QString old = windowOf(right);
    resultOf(first->end());
    const auto second = read(u"s2"_s);
    resultOf(local.show(second, {right}));
    EXPECT_FALSE(native.isOpen(old));
    const QString now = windowOf(right);
    EXPECT_FALSE(now.isEmpty());
    // The second read gets a window of its own and does not take over the first one's, even though
    // the screen is the same.
    EXPECT_NE(now, old);
    EXPECT_TRUE(local.wantedFor(first.get()).isEmpty());
    EXPECT_EQ(local.wantedFor(second.get()), QStringList{right});
}

TEST_F(LocalScreensTest, TheListShowsTheMainDisplayAndAbsentOnesOnlyWhenTicked)
{
    LocalScreens &local = made();
    // The function given to screens() answers whether an id is ticked.
    const auto none = [](const QString &) { return false; };
    const auto all = [](const QString &) { return true; };
    EXPECT_EQ(local.screens(none),
              (QList<LocalScreen>{{right, u"Studio"_s, u"HDMI-1"_s, true},
                                  {separate, QString(), std::nullopt, true}}));
    EXPECT_EQ(local.screens(all),
              (QList<LocalScreen>{{left, u"Built-in"_s, u"eDP-1"_s, true},
                                  {right, u"Studio"_s, u"HDMI-1"_s, true},
                                  {separate, QString(), std::nullopt, true}}));

    displaysChange(ValueList{twoScreens().first()});
    EXPECT_EQ(local.screens(none), (QList<LocalScreen>{{separate, QString(), std::nullopt, true}}));
    // The host no longer lists HDMI-1, so the name Studio is a remembered one, and the last field
    // turns false.
    EXPECT_EQ(local.screens(all),
              (QList<LocalScreen>{{left, u"Built-in"_s, u"eDP-1"_s, true},
                                  {right, u"Studio"_s, u"HDMI-1"_s, false},
                                  {separate, QString(), std::nullopt, true}}));
    EXPECT_EQ(local.knownIds(), (QSet<QString>{left, right, separate}));

    displaysChange(std::nullopt);
    // Without a list from the host, a tick does not keep a display here, not even the main one.
    EXPECT_EQ(local.screens(all), (QList<LocalScreen>{{separate, QString(), std::nullopt, true}}));
}

TEST_F(LocalScreensTest, AtMostThirtyTwoNamesAreRememberedOldestOut)
{
    ValueList many;
    for (int i = 0; i < 32; ++i)
        many.append(displayEntry(u"D%1"_s.arg(i), u"Screen %1"_s.arg(i), QRectF(i * 100, 0, 100, 100)));
    listed = many;
    LocalScreens &local = made();
    ASSERT_EQ(local.rememberedNames().size(), 32);

    displaysChange(ValueList{displayEntry(u"D0"_s, u"Screen 0"_s, QRectF(0, 0, 10, 10))});
    EXPECT_EQ(local.rememberedNames().last(), (std::pair{u"D0"_s, u"Screen 0"_s})); // seen again: last
    displaysChange(ValueList{displayEntry(u"New"_s, u"Fresh"_s, QRectF(0, 0, 10, 10))});
    // After D0 was seen again the order was D1, D2 up to D31, D0. New is the 33rd name, so D1
    // falls out at the front and 32 remain.
    const auto names = local.rememberedNames();
    ASSERT_EQ(names.size(), 32);
    EXPECT_EQ(names.first().first, u"D2"_s); // D1 was seen longest ago
    EXPECT_EQ(names.last(), (std::pair{u"New"_s, u"Fresh"_s}));

    // What is stored is read back by the next one, in order.
    drainEvents();
    screens.reset();
    // With no list from the host, the names can only come from the store.
    listed.reset();
    EXPECT_EQ(made().rememberedNames(), names);
}

TEST_F(LocalScreensTest, StoredNamesThatAreNotAnObjectOfTextsAreNone)
{
    struct Row {
        const char *name;
        QString stored;
        QList<std::pair<QString, QString>> expected;
    };
    // Text that is not an object gives no names. An object keeps its text entries: B with the
    // number 2 is dropped, while A and C stay in order.
    const Row rows[] = {
        {"not JSON", u"{"_s, {}},
        {"a list", u"[\"a\"]"_s, {}},
        {"mixed values", uR"({"A":"One","B":2,"C":"Three"})"_s, {{u"A"_s, u"One"_s}, {u"C"_s, u"Three"_s}}},
    };
    listed.reset();
    for (const Row &row : rows) {
        resultOf(test.engine.preferences().setText(u"desk.show.displays"_s, row.stored));
        EXPECT_EQ(made().rememberedNames(), row.expected) << row.name;
    }
}

} // namespace
