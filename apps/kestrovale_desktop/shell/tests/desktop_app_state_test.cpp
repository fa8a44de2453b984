/*
 * Drives DesktopAppState through a real PreferenceStore kept in a temporary folder, then checks
 * what it reports, how often it notifies and what a later state reads back. Two table suites do
 * most of the work: one stores raw keys and builds a state on them, the other acts on a state
 * while a counter listens. Order matters in both: keys must be in place before the state is built,
 * and the counter must start after any preparation. The last part checks how AppStateScope finds
 * the state above a widget and ties one of the widget's methods to its notices.
 */
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/desktop_app_state.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DesktopAppStateTest : public TestFixture
{
protected:
    ~DesktopAppStateTest() override
    {
        // Writes land in order: once this one is on disk, the state's are too.
        QCoro::waitFor(preferences.setBool(u"test.settled"_s, true));
    }

    // Declared before preferences because the file path is taken from it, and because members go
    // in reverse order: the store is released first, the directory after it.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};

    /// The state as the next start reads it, once the writes have landed.
    DesktopAppState restarted()
    {
        // The new state shares the fixture's store, so a restart here means a fresh
        // DesktopAppState over the same preferences, without anything that was kept only in the
        // old object.
        drainEvents();
        return DesktopAppState(preferences);
    }
};

TEST_F(DesktopAppStateTest, WithoutStoredKeysItStartsOnTheDefaults)
{
    const DesktopAppState state(preferences);
    EXPECT_TRUE(state.dark());
    EXPECT_EQ(state.accent(), 0xFFFF375Fu);
    EXPECT_EQ(state.colors(), DeskColors::dark(0xFFFF375F));
    EXPECT_EQ(state.localeOverride(), std::nullopt);
    EXPECT_FALSE(state.labsMontage());
    EXPECT_FALSE(state.labsNotion());
    EXPECT_FALSE(state.labsVoiceTuning());
    EXPECT_EQ(state.shellMode(), ShellMode::studio);
    EXPECT_FALSE(state.aiOpen());
    EXPECT_TRUE(state.sidebarOpen());
    EXPECT_EQ(state.view(), ShellView::library);
    EXPECT_EQ(state.libraryContent(), LibraryContentType::texts);
    EXPECT_EQ(state.place(), ShellPlace{});
}

// One row of stored input: store writes raw keys before any state exists, check looks at the state
// built afterwards. The name becomes part of the test's name, so GoogleTest wants it unique and
// free of spaces and punctuation.
struct StoredCase {
    const char *name;
    std::function<void(PreferenceStore &)> store;
    std::function<void(const DesktopAppState &)> check;
};

class StoredKeys : public DesktopAppStateTest, public ::testing::WithParamInterface<StoredCase>
{};

TEST_P(StoredKeys, AreReadOnceAtTheStart)
{
    GetParam().store(preferences);
    drainEvents();
    GetParam().check(DesktopAppState(preferences));
}

// Mode names match exactly: "Reading" is not "reading" and falls back to studio, the default. A
// blank locale counts as no override, while the retired code iw is read as he. An accent of -1
// would be 0xFFFFFFFF if it were cut to 32 bits; the default accent is expected instead.
INSTANTIATE_TEST_SUITE_P(
    DesktopAppState, StoredKeys,
    ::testing::Values(
        StoredCase{"readingExactly",
                   [](PreferenceStore &p) { resultOf(p.setText(u"desk.shell.mode"_s, u"reading"_s)); },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.shellMode(), ShellMode::reading); }},
        StoredCase{"readingCapitalised",
                   [](PreferenceStore &p) { resultOf(p.setText(u"desk.shell.mode"_s, u"Reading"_s)); },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.shellMode(), ShellMode::studio); }},
        StoredCase{"studioWithASpace",
                   [](PreferenceStore &p) { resultOf(p.setText(u"desk.shell.mode"_s, u"studio "_s)); },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.shellMode(), ShellMode::studio); }},
        StoredCase{"retiredHebrewCode",
                   [](PreferenceStore &p) { resultOf(p.setText(u"desk.locale"_s, u"iw"_s)); },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.localeOverride(), u"he"_s); }},
        StoredCase{"blankLocale", [](PreferenceStore &p) { resultOf(p.setText(u"desk.locale"_s, u"  "_s)); },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.localeOverride(), std::nullopt); }},
        StoredCase{"accentOutOfRange",
                   [](PreferenceStore &p) { resultOf(p.setInt(u"desk.theme.accent"_s, -1)); },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.accent(), 0xFFFF375Fu); }},
        StoredCase{"lightThemeAndAccent",
                   [](PreferenceStore &p) {
                       resultOf(p.setBool(u"desk.theme.dark"_s, false));
                       resultOf(p.setInt(u"desk.theme.accent"_s, 0xFF0A84FF));
                   },
                   [](const DesktopAppState &s) { EXPECT_EQ(s.colors(), DeskColors::light(0xFF0A84FF)); }},
        StoredCase{"layoutAndLabs",
                   [](PreferenceStore &p) {
                       // Each value is the opposite of its default, so a key that was not read
                       // would show up in the check.
                       resultOf(p.setBool(u"desk.layout.aiOpenDefault"_s, true));
                       resultOf(p.setBool(u"desk.layout.sidebarOpen"_s, false));
                       resultOf(p.setBool(u"desk.labs.voiceTuning.v1"_s, true));
                   },
                   [](const DesktopAppState &s) {
                       EXPECT_TRUE(s.aiOpen());
                       EXPECT_FALSE(s.sidebarOpen());
                       EXPECT_TRUE(s.labsVoiceTuning());
                   }}),
    [](const auto &row) { return std::string(row.param.name); });

// One row of change: arrange prepares the state unheard, act is what gets counted, check looks at
// the result. A null arrange means the row starts from the defaults.
struct ChangeCase {
    const char *name;
    std::function<void(DesktopAppState &)> arrange; ///< before anyone listens
    std::function<void(DesktopAppState &)> act;
    int notices;
    std::function<void(DesktopAppState &)> check; ///< also sees what the next start reads
};

class Changes : public DesktopAppStateTest, public ::testing::WithParamInterface<ChangeCase>
{};

TEST_P(Changes, NotifyAsOftenAsTheStateSays)
{
    DesktopAppState state(preferences);
    const ChangeCase &change = GetParam();
    // A row that passes nullptr leaves this std::function empty, and calling an empty one throws.
    if (change.arrange)
        change.arrange(state);
    int notified = 0;
    // Connected after arrange so that its notices are not counted. The connection is declared
    // after the counter and the state, so it ends before either of them goes.
    const ScopedConnection listening = state.observe([&] { ++notified; });
    change.act(state);
    // Compared before check runs, because check may itself change the state, as the rows that take
    // seeds or a versions request do.
    EXPECT_EQ(notified, change.notices);
    change.check(state);
}

// Montage is off by default and projects are refused until it is on; switching it on in arrange
// keeps that notice out of the count.
const auto montageOn = [](DesktopAppState &s) { s.setLabsMontage(true); };

// A locale is reduced to its language before it is kept: pt_BR becomes pt, and iw-IL loses its
// region and becomes he. openLibrary notifies even when the library is already shown, and opening
// it at another content still gives one notice, not two.
INSTANTIATE_TEST_SUITE_P(
    DesktopAppState, Changes,
    ::testing::Values(
        ChangeCase{"portugueseOfBrazilKeepsTheLanguage", nullptr,
                   [](DesktopAppState &s) { s.setLocaleOverride(u"pt_BR"); }, 1,
                   [](DesktopAppState &s) { EXPECT_EQ(s.localeOverride(), u"pt"_s); }},
        ChangeCase{"retiredCodeIsStoredInItsCurrentForm", nullptr,
                   [](DesktopAppState &s) { s.setLocaleOverride(u"iw-IL"); }, 1,
                   [](DesktopAppState &s) { EXPECT_EQ(s.localeOverride(), u"he"_s); }},
        ChangeCase{"anOverrideIsReplacedNeverRemoved", [](DesktopAppState &s) { s.setLocaleOverride(u"de"); },
                   [](DesktopAppState &s) {
                       // Neither call changes anything: the empty text is ignored, and de_AT
                       // reduces to de, which is already the override. Hence zero notices.
                       s.setLocaleOverride(u"");
                       s.setLocaleOverride(u"de_AT");
                   },
                   0, [](DesktopAppState &s) { EXPECT_EQ(s.localeOverride(), u"de"_s); }},
        ChangeCase{"equalValuesNotifyNobody", nullptr,
                   [](DesktopAppState &s) {
                       s.setDark(true);
                       s.setSidebarOpen(true);
                       s.setAiOpen(false);
                       s.setLabsMontage(false);
                       s.setShellMode(ShellMode::studio);
                       s.setLibraryContent(LibraryContentType::texts);
                   },
                   0, [](DesktopAppState &) {}},
        ChangeCase{"eachChangeNotifiesOnce", nullptr,
                   [](DesktopAppState &s) {
                       // Seven setters, each given a value other than its default, add up to the
                       // seven notices expected below.
                       s.setDark(false);
                       s.setSidebarOpen(false);
                       s.setAiOpen(true);
                       s.setLabsNotion(true);
                       s.setLabsVoiceTuning(true);
                       s.setShellMode(ShellMode::reading);
                       s.setLibraryContent(LibraryContentType::videos);
                   },
                   7,
                   [](DesktopAppState &s) {
                       EXPECT_EQ(s.colors(), DeskColors::light(0xFFFF375F));
                       EXPECT_EQ(s.shellMode(), ShellMode::reading);
                       EXPECT_EQ(s.libraryContent(), LibraryContentType::videos);
                   }},
        ChangeCase{"openingTheShownLibraryStillNotifies", nullptr,
                   [](DesktopAppState &s) { s.openLibrary(); }, 1,
                   [](DesktopAppState &s) { EXPECT_EQ(s.view(), ShellView::library); }},
        ChangeCase{"openingTheLibraryAtAContent", nullptr,
                   [](DesktopAppState &s) { s.openLibrary(LibraryContentType::audio); }, 1,
                   [](DesktopAppState &s) { EXPECT_EQ(s.libraryContent(), LibraryContentType::audio); }},
        ChangeCase{"montageOffRefusesProjects", nullptr,
                   [](DesktopAppState &s) {
                       // With montage off both calls are refused as a whole: the view stays, no
                       // project id is set, and the seed passed along is dropped rather than kept
                       // for later.
                       s.openProjects();
                       s.openProject(u"p1"_s, {{.path = u"/clips/a.mov"_s}});
                   },
                   0,
                   [](DesktopAppState &s) {
                       EXPECT_EQ(s.view(), ShellView::library);
                       EXPECT_TRUE(s.projectId().isEmpty());
                       EXPECT_TRUE(s.pendingEditorSeeds().isEmpty());
                   }},
        ChangeCase{"montageOffLeavesTheVideoEditor",
                   [](DesktopAppState &s) {
                       s.setLabsMontage(true);
                       s.openProject(u"p1"_s);
                   },
                   [](DesktopAppState &s) { s.setLabsMontage(false); }, 1,
                   [](DesktopAppState &s) { EXPECT_EQ(s.view(), ShellView::library); }},
        ChangeCase{"montageOffKeepsTheEditor",
                   [](DesktopAppState &s) {
                       // The editor does not depend on montage, so switching montage off gives the
                       // one notice for the flag and leaves the view alone. In the row above, the
                       // same single notice also covers the move back to the library.
                       s.setLabsMontage(true);
                       s.openEditor(u"s1"_s);
                   },
                   [](DesktopAppState &s) { s.setLabsMontage(false); }, 1,
                   [](DesktopAppState &s) { EXPECT_EQ(s.view(), ShellView::editor); }},
        ChangeCase{"aSeedWaitsForTheNextProject", montageOn,
                   [](DesktopAppState &s) {
                       // The seed comes with A, and B brings none. Opening B replaces the project
                       // id but leaves the seed pending, so it is still there to be taken
                       // afterwards.
                       s.openProject(u"A"_s, {{.path = u"/clips/a.mov"_s}});
                       s.openProject(u"B"_s);
                   },
                   2,
                   [](DesktopAppState &s) {
                       EXPECT_EQ(s.place(), (ShellPlace{.view = ShellView::clipStudio, .projectId = u"B"_s}));
                       EXPECT_EQ(s.takePendingEditorSeeds(),
                                 (QList<EditorSeed>{{.path = u"/clips/a.mov"_s}}));
                       EXPECT_TRUE(s.takePendingEditorSeeds().isEmpty());
                   }},
        ChangeCase{"theVersionsRequestIsTakenOnceByItsScript", nullptr,
                   [](DesktopAppState &s) { s.openEditor(u"s1"_s, {.versions = true}); }, 1,
                   [](DesktopAppState &s) {
                       // Asking for another script answers false and leaves the request in place.
                       // The right id gets true once; the request is then used up.
                       EXPECT_FALSE(s.takeVersionsRequest(u"s2"_s));
                       EXPECT_EQ(s.versionsRequestId(), u"s1"_s);
                       EXPECT_TRUE(s.takeVersionsRequest(u"s1"_s));
                       EXPECT_FALSE(s.takeVersionsRequest(u"s1"_s));
                   }},
        ChangeCase{"openingWithoutASourceClearsTheMirroredOne",
                   [](DesktopAppState &s) { s.openEditor(u"n1"_s, {.sourceId = u"source:notion"_s}); },
                   [](DesktopAppState &s) { s.openEditor(u"s1"_s); }, 1,
                   [](DesktopAppState &s) {
                       EXPECT_TRUE(s.editorSourceId().isEmpty());
                       EXPECT_EQ(s.editorScriptId(), u"s1"_s);
                   }}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DesktopAppStateTest, StoredChoicesAreWhatTheNextStartReads)
{
    {
        // The block ends this state before the next one is built, so what the next one knows has
        // to come through the store.
        DesktopAppState state(preferences);
        state.setLocaleOverride(u"pt_BR");
        state.setShellMode(ShellMode::reading);
        state.setSidebarOpen(false);
        state.setAiOpen(true); // kept for the run only
        state.setLabsMontage(true);
        state.openProject(u"p1"_s);
    }
    const DesktopAppState next = restarted();
    // Read from the key itself to show that the reduced form is what is stored, not something
    // worked out while reading.
    EXPECT_EQ(preferences.getText(u"desk.locale"_s), u"pt"_s);
    EXPECT_EQ(next.localeOverride(), u"pt"_s);
    EXPECT_EQ(next.shellMode(), ShellMode::reading);
    EXPECT_FALSE(next.sidebarOpen());
    EXPECT_FALSE(next.aiOpen());
    // The key is read at the start, as the layout row above shows, yet setAiOpen must not write
    // it.
    EXPECT_FALSE(preferences.contains(u"desk.layout.aiOpenDefault"_s));
    EXPECT_TRUE(next.labsMontage());
    EXPECT_EQ(next.view(), ShellView::library) << "the window always opens on the library";
}

TEST(ShellViews, BelongToTheirRailDestination)
{
    EXPECT_EQ(destinationOf(ShellView::library), PrimaryDestination::library);
    EXPECT_EQ(destinationOf(ShellView::editor), PrimaryDestination::library);
    EXPECT_EQ(destinationOf(ShellView::projects), PrimaryDestination::montage);
    EXPECT_EQ(destinationOf(ShellView::clipStudio), PrimaryDestination::montage);
}

class AppStateScopeTest : public DesktopAppStateTest
{};

class Rebuilt : public QWidget
{
public:
    using QWidget::QWidget;
    void rebuild() { ++rebuilds; }
    int rebuilds = 0;
};

TEST_F(AppStateScopeTest, OfSubscribesOnceAndReadDoesNot)
{
    auto state = std::make_shared<DesktopAppState>(preferences);
    QWidget root;
    AppStateScope::install(&root, state);
    // Placed one level deeper than the other widget, so the lookup has to climb past a parent on
    // which no scope was installed.
    auto *subscribed = new Rebuilt(new QWidget(&root));
    auto *reading = new Rebuilt(&root);

    EXPECT_EQ(&AppStateScope::of(subscribed, &Rebuilt::rebuild), state.get());
    // Asking again must not subscribe again: a second subscription would make the single notice
    // below count as two.
    AppStateScope::of(subscribed, &Rebuilt::rebuild);
    EXPECT_EQ(&AppStateScope::read(reading), state.get());
    state->openLibrary();
    EXPECT_EQ(subscribed->rebuilds, 1);
    EXPECT_EQ(reading->rebuilds, 0);

    delete subscribed; // a gone screen is not called
    state->openLibrary();
}

TEST_F(AppStateScopeTest, AScreenWithoutAScopeIsAProgrammingError)
{
    // In this style the child process runs the test program afresh instead of going on from a bare
    // fork, which matters when other threads exist. The expected message quotes the object name,
    // so that is set before the call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QWidget orphan;
    orphan.setObjectName(u"library-screen"_s);
    EXPECT_DEATH(AppStateScope::read(&orphan), "no app state above QWidget \"library-screen\"");
}

} // namespace
