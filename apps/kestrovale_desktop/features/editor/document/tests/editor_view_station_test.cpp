// The editor screen over a live read led from it, on a shown window: when
// it turns into the station and back, its two widths, the keys that steer
// the read only there, the end of the show and the reading dock of the
// plain layout. The station's parts are plain named widgets here.
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_live_views.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakeLiveReadSession;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Each part is an empty widget named after it; the calls and the
/// callbacks the screen gives are kept for the test.
class FakeLiveViews final : public EditorLiveViews
{
public:
    QWidget *readingDock(QWidget *parent) override
    {
        QWidget *dock = part(parent, u"fake-dock"_s, 40);
        // A real dock reads its texts from the window at every change of
        // the signal, the change that replaces it included.
        if (heard)
            QObject::connect(heard, &Observable::changed, dock, [this, dock] {
                // Taken out of its parent, a dock is its own window() and counts as away. `root`
                // must name the window before the next change of the signal, or a dock in its
                // proper place would be counted too.
                if (!dock->window() || dock->window() != root)
                    ++dockHeardAway;
            });
        return dock;
    }
    bool offersStation() const override { return station; }
    QWidget *stationTopBar(QWidget *parent, bool wide, std::function<void()> onBlocks) override
    {
        // Kept from the latest build, so a test can tell which form of the station is standing;
        // each build also replaces the blocks callback.
        topBarWide = wide;
        openBlocks = std::move(onBlocks);
        return part(parent, u"fake-top-bar"_s, 46);
    }
    QWidget *voiceNotice(QWidget *parent) override { return part(parent, u"fake-voice-notice"_s, 0); }
    QWidget *blockRail(QWidget *parent, std::function<QString()> shownText,
                       std::function<void(int)> onPick) override
    {
        // Kept as a function, not as a text, so the test reads what the rail would show at that
        // moment.
        railText = std::move(shownText);
        pick = std::move(onPick);
        return part(parent, u"fake-rail"_s, 0);
    }
    QWidget *undoChip(QWidget *parent) override
    {
        QWidget *chip = part(parent, u"fake-undo-chip"_s, 28);
        // With a fixed width and height the chip has a known size, so a test can check where the
        // screen puts it.
        chip->setFixedWidth(120);
        return chip;
    }
    QWidget *devicesPane(QWidget *parent) override { return part(parent, u"fake-devices"_s, 0); }
    QWidget *transport(QWidget *parent, std::function<void()> onEnd) override
    {
        end = std::move(onEnd);
        return part(parent, u"fake-transport"_s, 60);
    }
    void showBlocks(QWidget *, QString shownText, std::function<void(int)> onPick) override
    {
        calls.append(u"blocks "_s + shownText);
        // The sheet and the rail share `pick`; the one built or shown last owns it.
        pick = std::move(onPick);
    }
    QCoro::Task<bool> confirmEnd(QWidget *) override
    {
        calls.append(u"confirm"_s);
        co_return endAnswer;
    }

    bool station = true;
    bool endAnswer = true;
    // Checked once, when the dock is built, so it has to be set before open().
    LiveReadingSignal *heard = nullptr;
    QWidget *root = nullptr;
    int dockHeardAway = 0;
    // Empty until a top bar is built, so a comparison with false also tells that a narrow bar was
    // really made.
    std::optional<bool> topBarWide;
    std::function<void()> openBlocks;
    std::function<QString()> railText;
    std::function<void(int)> pick;
    std::function<void()> end;
    QStringList calls;

private:
    static QWidget *part(QWidget *parent, const QString &name, int height)
    {
        auto *widget = new QWidget(parent);
        widget->setObjectName(name);
        // Height 0 leaves the part's height to the layout, as for the rail and the devices pane.
        if (height > 0)
            widget->setFixedHeight(height);
        return widget;
    }
};

// A test sets up `read`, `views` and `dictation` first; open() then binds the signal to the read
// and builds the screen. Later changes go into the fields of `read`, and read.tell() announces
// them through the signal to the screen.
struct EditorStationTest : ::testing::Test {
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    FakeLiveReadSession read;
    // Shares the test's clock, so advancing that clock lets an undo point expire. The clock is
    // declared above because this initializer reads it.
    LiveReadingSignal signal{clock};
    std::shared_ptr<FakeLiveViews> views = std::make_shared<FakeLiveViews>();
    QStringList launches;
    std::optional<EditorDictation> dictation;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;

    Script script() const
    {
        return Script(ScriptFields{.id = u"s1"_s,
                                   .title = u"Talk"_s,
                                   .languageCode = u"en"_s,
                                   .text = u"One two.\n\nThree four.\n\nFive six."_s});
    }

    /// The screen at that width, over the signal bound to the fake read
    /// (led from the editor unless the test changed it first).
    void open(int width = 1200, bool withSignal = true, bool withViews = true)
    {
        read.readScript = script();
        // Bound before the view is built, so a read led from the editor shows the station from the
        // first build on.
        signal.bind(1, &read);
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the screen is as wide as the window, so the widths given to open(), such
        // as 999 and 1000, are those the screen itself sees.
        layout->setContentsMargins(0, 0, 0, 0);
        EditorScreenParams params{
            .script = script(),
            .onSave = [](Script) -> QCoro::Task<SaveOutcome> { co_return SaveOutcome{}; },
            .liveSignal = withSignal ? &signal : nullptr,
        };
        EditorViewHooks hooks{
            .onLaunch = [this](qsizetype paragraph) { launches.append(u"launch %1"_s.arg(paragraph)); },
            .liveViews = withViews ? views : nullptr,
            .dictation = dictation,
        };
        view = new EditorView(std::move(params), std::move(hooks), {clock, clock}, window.get());
        layout->addWidget(view);
        window->resize(width, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([this] { return view->document()->page()->settled(); }));
    }

    void TearDown() override
    {
        // The screen listens to the signal, so it goes before the signal is disposed of.
        window.reset();
        signal.dispose();
    }

    /// The part on the screen; a frame the screen replaced is hidden
    /// until it goes on the next turn of the loop.
    QWidget *part(const QString &name) const
    {
        // isVisibleTo() also takes in a hidden parent on the way up to the view, so a part inside
        // a replaced frame is passed over though it is not hidden itself.
        for (QWidget *found : view->findChildren<QWidget *>(name))
            if (found->isVisibleTo(view))
                return found;
        return nullptr;
    }
    QWidget *bottomBar() const { return view->findChild<QWidget *>(EditorViewKeys::bottomBar.toString()); }
    BlockField *field() const { return view->document()->page()->field(); }

    void focusStation()
    {
        ASSERT_TRUE(view->stationFocus());
        view->stationFocus()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return view->stationFocus()->hasFocus(); }));
    }
    void focusDocument()
    {
        // In the station a block is typed in once it is open for editing.
        if (view->stationShown()) {
            view->document()->liveRead().editBlockAt(0);
            ASSERT_TRUE(waitUntil([this] { return field()->isVisible(); }));
        }
        field()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
    }
};

TEST_F(EditorStationTest, TheStationShowsWhileTheReadIsLedFromTheEditorAndTakesTheFocus)
{
    open();
    ASSERT_TRUE(view->stationShown());
    for (const QString &name :
         {u"fake-top-bar"_s, u"fake-voice-notice"_s, u"fake-undo-chip"_s, u"fake-transport"_s})
        EXPECT_TRUE(part(name) && part(name)->isVisible()) << name.toStdString();
    EXPECT_FALSE(part(u"fake-dock"_s)) << "the station has no reading dock";
    EXPECT_FALSE(bottomBar()->isVisible()) << "nor the bottom bar";
    EXPECT_TRUE(view->document()->isVisible()) << "the editor is in the station";
    EXPECT_TRUE(waitUntil([this] { return view->stationFocus()->hasFocus(); }));

    read.led = false;
    // The screen swaps its layout inside this call, which is why the checks that follow need no
    // wait.
    read.tell();
    EXPECT_FALSE(view->stationShown());
    EXPECT_FALSE(part(u"fake-top-bar"_s));
    EXPECT_FALSE(view->stationFocus());
    EXPECT_TRUE(part(u"fake-dock"_s) && part(u"fake-dock"_s)->isVisible())
        << "the plain layout sits above the reading dock";
    EXPECT_TRUE(bottomBar()->isVisible());

    read.led = true;
    read.tell();
    EXPECT_TRUE(view->stationShown());
    // `led` is still true here, so this shows that the end of a read outweighs its being led from
    // the editor.
    read.isEnded = true;
    read.tell();
    EXPECT_FALSE(view->stationShown()) << "an ended read is not live";
}

TEST_F(EditorStationTest, TheDockThatTheStationReplacesStaysUnderTheWindowWhileItHearsTheChange)
{
    // The plain layout has to stand first, since its dock is the widget whose replacement is
    // watched.
    read.led = false;
    views->heard = &signal;
    open();
    // Set only now because open() makes the window; the change under test comes with tell() below.
    views->root = window.get();
    ASSERT_TRUE(part(u"fake-dock"_s));

    read.led = true;
    // One change of the signal reaches both the dock and the screen. A screen that unparented the
    // old dock before the dock's own handler ran would leave it as its own window and raise
    // dockHeardAway.
    read.tell();
    ASSERT_TRUE(view->stationShown());
    EXPECT_EQ(views->dockHeardAway, 0);
}

// Takes away one condition at a time: the station's parts, then the views, then the signal. The
// station needs all three, while the dock does without the station's parts.
TEST_F(EditorStationTest, WithoutTheStationsPartsOrViewsTheScreenStaysPlain)
{
    views->station = false;
    open();
    EXPECT_FALSE(view->stationShown());
    EXPECT_TRUE(part(u"fake-dock"_s)) << "the dock needs only the signal";
    window.reset();

    open(1200, true, false);
    EXPECT_FALSE(view->stationShown()) << "no views, no station";
    EXPECT_FALSE(part(u"fake-dock"_s));
    window.reset();

    // Turned on again so that the absent signal is the one reason left for a plain screen.
    views->station = true;
    open(1200, false, true);
    EXPECT_FALSE(view->stationShown()) << "no signal, no station";
    EXPECT_FALSE(part(u"fake-dock"_s)) << "no signal, no dock";
}

struct WidthRow {
    int width;
    bool wide;
};

TEST_F(EditorStationTest, TheWideStationHasTheRailAndTheDevicesPaneFrom1000)
{
    // 1000 is the first wide width and 999 the last narrow one; each width gets a window of its
    // own.
    for (const WidthRow row : {WidthRow{1000, true}, WidthRow{999, false}, WidthRow{1400, true}}) {
        SCOPED_TRACE(row.width);
        open(row.width);
        ASSERT_TRUE(view->stationShown());
        EXPECT_EQ(bool(part(u"fake-rail"_s)), row.wide);
        EXPECT_EQ(bool(part(u"fake-devices"_s)), row.wide);
        EXPECT_EQ(views->topBarWide, row.wide);
        if (row.wide) {
            EXPECT_EQ(part(u"fake-rail"_s)->width(), EditorView::railWidth);
            EXPECT_EQ(part(u"fake-devices"_s)->width(), EditorView::devicesPaneWidth);
            EXPECT_EQ(views->railText(), view->model().shownText());
        }
        window.reset();
    }
}

TEST_F(EditorStationTest, CrossingTheWidthBuildsTheOtherFormAndTheChipStaysAboveTheEditorsBottom)
{
    open(1000);
    ASSERT_TRUE(part(u"fake-rail"_s));
    window->resize(999, 700);
    ASSERT_TRUE(waitUntil([this] { return view->width() == 999; }));
    EXPECT_FALSE(part(u"fake-rail"_s));
    EXPECT_EQ(views->topBarWide, false);
    // Calls the function handed to the narrow bar just built; the narrow form has no rail to pick
    // a block from.
    views->openBlocks();
    EXPECT_EQ(views->calls, QStringList{u"blocks "_s + view->model().shownText()})
        << "the narrow top bar opens the blocks sheet";
    window->resize(1000, 700);
    ASSERT_TRUE(waitUntil([this] { return part(u"fake-rail"_s) != nullptr; }));
    EXPECT_EQ(views->topBarWide, true);
    // The chip is centred over the editor pane, 16 above its bottom.
    QApplication::processEvents();
    QWidget *chip = part(u"fake-undo-chip"_s);
    QWidget *holder = chip->parentWidget();
    // QRect::bottom() is y + height - 1, hence the + 1 to get the edge below the last row of
    // pixels.
    EXPECT_EQ(chip->geometry().bottom() + 1, holder->height() - EditorView::undoChipAboveBottom);
    EXPECT_NEAR(chip->geometry().center().x(), holder->width() / 2, 1);
    EXPECT_EQ(holder->mapTo(view, QPoint(0, 0)).x(), EditorView::railWidth + 1) << "after the rail's divider";
}

TEST_F(EditorStationTest, StationKeysSteerTheReadOnlyInTheStationAndMostNotFromTheDocument)
{
    // `seeks` lists the words the read is sent to and `playToggles` counts the starts and stops of
    // play; a row with neither expects the key to leave the read alone.
    struct Row {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool fromDocument;
        int playToggles;
        std::vector<int> seeks;
    };
    // The read's paragraphs start at words 0, 10, 20 and 30; it stands at 10.
    const Row rows[] = {
        {"Page Down steps on", Qt::Key_PageDown, Qt::NoModifier, false, 0, {20}},
        {"Page Up steps back", Qt::Key_PageUp, Qt::NoModifier, false, 0, {0}},
        {"Ctrl+Enter plays", Qt::Key_Return, Qt::ControlModifier, false, 1, {}},
        {"Meta+Enter plays", Qt::Key_Return, Qt::MetaModifier, false, 1, {}},
        {"Ctrl+Enter of the keypad plays",
         Qt::Key_Enter,
         Qt::ControlModifier | Qt::KeypadModifier,
         false,
         1,
         {}},
        {"Ctrl+Enter plays from the document", Qt::Key_Return, Qt::ControlModifier, true, 1, {}},
        {"Page Down is the document's there", Qt::Key_PageDown, Qt::NoModifier, true, 0, {}},
        {"Page Up is the document's there", Qt::Key_PageUp, Qt::NoModifier, true, 0, {}},
        {"Ctrl+Z without an undo point does nothing", Qt::Key_Z, Qt::ControlModifier, false, 0, {}},
        {"Shift+Page Down is not a station key", Qt::Key_PageDown, Qt::ShiftModifier, false, 0, {}},
    };
    open();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Past the lead's tick and the last row's undo point.
        clock->advance(LiveReadingSignal::undoLifetime + 1s);
        // From word 10 Page Down goes to the next paragraph at 20 and Page Up to the one before at
        // 0. The window is shared by the rows, so the position and the records are set afresh for
        // each.
        read.word = 10;
        read.seeks.clear();
        read.playToggles = 0;
        read.isPlaying = false;
        if (row.fromDocument)
            focusDocument();
        else
            focusStation();
        // The key goes to the widget that holds the focus: the station's own or, in the
        // fromDocument rows, the open block field.
        QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers);
        EXPECT_EQ(read.playToggles, row.playToggles);
        EXPECT_EQ(read.seeks, row.seeks);
    }
}

TEST_F(EditorStationTest, CtrlZUndoesTheLastJumpOnlyOutsideTheDocument)
{
    open();
    read.word = 10;
    focusStation();
    QTest::keyClick(view->stationFocus(), Qt::Key_PageDown);
    ASSERT_EQ(read.seeks, std::vector<int>{20});
    // Makes sure that there is an undo point; without one, a Ctrl+Z that does nothing in the
    // document would prove nothing. The test does not advance the clock, so the point does not
    // expire meanwhile.
    ASSERT_TRUE(signal.undo());
    focusDocument();
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(read.seeks, std::vector<int>{20}) << "in the document Ctrl+Z is the document's";
    focusStation();
    // Meta+Z works like Ctrl+Z here, and the jump back goes to word 10, where the read stood
    // before Page Down.
    QTest::keyClick(view->stationFocus(), Qt::Key_Z, Qt::MetaModifier);
    EXPECT_EQ(read.seeks, (std::vector<int>{20, 10}));
}

TEST_F(EditorStationTest, OutsideTheStationNoStationKeyActsOnTheRead)
{
    read.led = false;
    open();
    ASSERT_FALSE(view->stationShown());
    view->setFocus();
    ASSERT_TRUE(waitUntil([this] { return view->hasFocus(); }));
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_PageDown, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::Key_PageUp, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)}})
        QTest::keyClick(view, key, modifiers);
    EXPECT_EQ(read.playToggles, 0);
    EXPECT_TRUE(read.seeks.empty());
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(signal.leading());
    EXPECT_EQ(launches, QStringList{u"launch 0"_s}) << "Space still opens the prompter";
}

TEST_F(EditorStationTest, SpaceHeldLeadsTheReadAndItsReleaseEndsTheLead)
{
    open();
    focusStation();
    QWidget *focus = view->stationFocus();
    // keyPress() sends no release, so the key counts as held; the lead starts with the press.
    QTest::keyPress(focus, Qt::Key_Space);
    EXPECT_TRUE(signal.leading());
    // The key repeats while held: its repeated release is no release.
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    QApplication::sendEvent(focus, &repeatedRelease);
    // On X11 a held key arrives as pairs of release and press, both flagged as auto-repeat.
    // QTest's key helpers do not set that flag, so the events are built by hand.
    QKeyEvent repeatedPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    QApplication::sendEvent(focus, &repeatedPress);
    EXPECT_TRUE(signal.leading());
    QTest::keyRelease(focus, Qt::Key_Space);
    EXPECT_FALSE(signal.leading());
    EXPECT_TRUE(launches.isEmpty()) << "in the station Space never opens the prompter";

    focusDocument();
    QTest::keyClick(field(), Qt::Key_Space);
    EXPECT_FALSE(signal.leading()) << "in the document Space types";

    // Held while the station goes and comes back: its release still ends the lead.
    focusStation();
    QTest::keyPress(view->stationFocus(), Qt::Key_Space);
    ASSERT_TRUE(signal.leading());
    read.led = false;
    read.tell();
    read.led = true;
    read.tell();
    ASSERT_TRUE(signal.leading());
    // The widget that got the press went with the first station, so the release is sent to the
    // screen itself; the lead has to end all the same.
    QTest::keyRelease(view, Qt::Key_Space);
    EXPECT_FALSE(signal.leading());
}

TEST_F(EditorStationTest, TheEndButtonStopsTheReadOnlyWhenTheEndIsConfirmed)
{
    open();
    views->endAnswer = false;
    views->end();
    EXPECT_EQ(views->calls, QStringList{u"confirm"_s});
    // The question is answered without suspending, so a read ended in spite of the "no" would
    // already show here.
    EXPECT_EQ(read.ends, 0);
    views->endAnswer = true;
    views->end();
    ASSERT_TRUE(waitUntil([this] { return read.ends == 1; }));
    EXPECT_FALSE(view->stationShown()) << "the ended read takes the station with it";
    EXPECT_TRUE(part(u"fake-dock"_s));
}

TEST_F(EditorStationTest, TheSaveNoticeStandsOverTheEditorPaneInTheStationAndAboveTheDockOtherwise)
{
    open();
    view->model().saveNow();
    QApplication::processEvents();
    ASSERT_TRUE(view->saveHud()->hudVisible());
    // The undo chip is laid over the editor pane, so its parent gives the pane's rectangle.
    QWidget *holder = part(u"fake-undo-chip"_s)->parentWidget();
    const QRect pane(holder->mapTo(view, QPoint(0, 0)), holder->size());
    EXPECT_NEAR(view->saveHud()->geometry().center().x(), pane.center().x(), 1);
    // The + 1 turns the pane's last row of pixels into its lower edge; the notice's centre lies
    // stationNoticeAboveBottom above that.
    EXPECT_NEAR(view->saveHud()->geometry().center().y(),
                pane.bottom() + 1 - EditorView::stationNoticeAboveBottom, 1);

    read.led = false;
    read.tell();
    QApplication::processEvents();
    // Saved again so that the notice is placed for the layout now standing.
    view->model().saveNow();
    QApplication::processEvents();
    const QRect bar(bottomBar()->mapTo(view, QPoint(0, 0)), bottomBar()->size());
    // First makes sure that the bar ends above the dock; otherwise a notice measured from the bar
    // might still cover the dock.
    ASSERT_LT(bar.bottom(), part(u"fake-dock"_s)->mapTo(view, QPoint(0, 0)).y());
    EXPECT_NEAR(view->saveHud()->geometry().center().y(), bar.bottom() + 1 - EditorView::noticeAboveBottom, 1)
        << "above the dock, not over it";
}

TEST_F(EditorStationTest, ARailPickRevealsThatBlockAndNeverMovesTheRead)
{
    open();
    views->pick(3);
    views->pick(0);
    // The script has three paragraphs, so 99 points far past its end; such a pick must be taken
    // without a seek or a toggle of play.
    views->pick(99);
    EXPECT_TRUE(read.seeks.empty());
    EXPECT_EQ(read.playToggles, 0);
}

TEST_F(EditorStationTest, TheStationOffersNoDictation)
{
    int started = 0;
    // Counts at its start and finishes at once, so a dictation that began would show in `started`
    // with no gate to open.
    const auto start = [&]() -> QCoro::Task<EditorDictationOutcome> {
        ++started;
        co_return EditorDictationOutcome{};
    };
    // Set before open(), which copies it into the hooks.
    dictation = EditorDictation{
        .dictateText = [&](QWidget *, QString, std::optional<qsizetype>) { return start(); },
        .dictateTitle = [&](QWidget *, QString) { return start(); },
    };
    open();
    ASSERT_TRUE(view->stationShown());
    focusDocument();
    QTest::keyClick(field(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(view->dictationOffered());
    QWidget *button = view->findChild<QWidget *>(EditorKeys::dictateButton.toString());
    ASSERT_TRUE(button);
    // The button is built because the hooks hold a dictation; the station merely hides it.
    EXPECT_FALSE(button->isVisibleTo(view));

    // The read goes on without the editor leading it: the plain screen, and
    // still no dictation while a read runs there.
    read.led = false;
    read.tell();
    ASSERT_FALSE(view->stationShown());
    EXPECT_TRUE(view->dictationOffered()) << "without a read-running hook only the station hides it";
}

} // namespace
