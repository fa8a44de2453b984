// The editor screen's dictation and versions on a shown window, with a
// dictation panel and a versions editor the test answers by hand: what
// Ctrl+Shift+D dictates into, where the caret ends, the window's door, and
// the header's versions chip.
#include "kestrovale/editor_model/testing/hand_gate.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::HandGate;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Script scriptOf(const QString &text, const QString &language = u"en"_s, QList<ScriptVersion> versions = {})
{
    return Script(ScriptFields{.id = u"s1"_s,
                               .title = u"Talk"_s,
                               .languageCode = language,
                               .text = text,
                               .primaryLanguagePinned = true,
                               .versions = std::move(versions)});
}

Script linkedOf(const QString &source)
{
    return Script(ScriptFields{.id = u"file_a"_s,
                               .title = u"notes.txt"_s,
                               .source = ScriptSource::file,
                               .languageCode = u"en"_s,
                               .text = source,
                               .sourceText = source});
}

// A test adjusts readRunning, the params or the hooks, then calls open(). The window is declared
// after the gates, the lists and the door, so it is destroyed before them; the view in it holds
// hooks that point into this fixture and must not outlive them.
struct EditorViewModalsTest : ::testing::Test {
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    HandGate<EditorDictationOutcome> panel;
    /// "text <offset or none>" and "title", in order.
    QStringList calls;
    HandGate<bool> versionsClosed;
    QList<VersionsEditorInputs> versionsShown;
    // The screen asks for this value through a hook, so changing it during a test says nothing by
    // itself; view->readsChanged() has to follow.
    bool readRunning = false;
    EditorDictationDoor door;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt parent, so the pointer dangles after window.reset() until
    // open() sets it anew.
    EditorView *view = nullptr;

    // Both calls are recorded before the gate is awaited, so a test can compare `calls` right
    // after the key press, while the dictation is still open.
    EditorDictation dictation()
    {
        return {.dictateText = [this](QWidget *, QString, std::optional<qsizetype> offset)
                    -> QCoro::Task<EditorDictationOutcome> {
                    calls.append(u"text "_s + (offset ? QString::number(*offset) : u"none"_s));
                    co_return co_await panel.wait();
                },
                .dictateTitle = [this](QWidget *, QString) -> QCoro::Task<EditorDictationOutcome> {
                    calls.append(u"title"_s);
                    co_return co_await panel.wait();
                }};
    }
    // Returned by value so that a test can drop or add a hook before open(), such as resetting the
    // dictation, clearing showVersions or counting launches.
    EditorViewHooks hooks()
    {
        return {.dictation = dictation(),
                .dictationDoor = &door,
                .readRunning = [this] { return readRunning; },
                .showVersions = [this](VersionsEditorInputs inputs) -> QCoro::Task<void> {
                    versionsShown.append(std::move(inputs));
                    co_await versionsClosed.wait();
                }};
    }
    EditorScreenParams params(const Script &script)
    {
        return {.script = script,
                .onSave = [](Script) -> QCoro::Task<SaveOutcome> { co_return SaveOutcome{}; }};
    }
    void open(EditorScreenParams p, EditorViewHooks h, const char *locale = "en")
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(QString::fromLatin1(locale)));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new EditorView(std::move(p), std::move(h), {clock, clock}, window.get());
        layout->addWidget(view);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Qt gives the keyboard focus only to widgets of the active window, so without this step
        // the hasFocus() waits in the tests would time out.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([this] { return view->document()->page()->settled(); }));
    }
    // A failed ASSERT can leave a test with a flow still suspended. The gates are opened first,
    // while the view those flows belong to is alive; then the window goes; the clock moves last,
    // so that what falls due in those 60 seconds meets no screen.
    void TearDown() override
    {
        if (panel.waiting())
            panel.open({});
        if (versionsClosed.waiting())
            versionsClosed.open(true);
        window.reset();
        clock->advance(60s);
    }

    BlockField *field() const { return view->document()->page()->field(); }
    // Null when the screen has no such button, which is a different case from a hidden one; the
    // tests tell the two apart.
    QWidget *dictateButton() const
    {
        return view->findChild<QWidget *>(EditorKeys::dictateButton.toString());
    }
    void pressDictateKeys(QWidget *target)
    {
        QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    }
    /// Puts the caret at `rawOffset` of the document's raw text.
    void caretAt(qsizetype rawOffset)
    {
        view->selection().placeCaret(rawOffset);
        ASSERT_TRUE(waitUntil([this] { return field() && field()->isVisible(); }));
        field()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
        // Reads the caret back after the focus has moved, so that a shift on the way is reported
        // here and not as a wrong dictation offset later.
        const std::optional<RawCaret> caret = view->selection().caretInRaw();
        ASSERT_TRUE(caret);
        ASSERT_EQ(caret->offset, rawOffset);
    }
};

TEST_F(EditorViewModalsTest, CtrlShiftDDictatesWhereTheFocusIsAndOnlyWhenOffered)
{
    struct Row {
        const char *name;
        bool remote;
        bool reading;
        bool inTitle;
        QStringList calls;
    };
    // Offset 6 lies just before "there" in "Hello there", after five letters and a space, so the
    // document row expects "text 6". During a read the key is refused in the document and in the
    // title alike.
    const Row rows[] = {
        {"focus in the title", false, false, true, {u"title"_s}},
        {"focus in the document", false, false, false, {u"text 6"_s}},
        {"a read-only script", true, false, false, {}},
        {"during a read", false, true, false, {}},
        {"the title during a read", false, true, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        calls.clear();
        readRunning = row.reading;
        EditorScreenParams p = params(scriptOf(u"Hello there\n\nSecond part"_s));
        if (row.remote)
            p.remoteEditor = u"Phone"_s;
        open(std::move(p), hooks());
        // The button exists in each row, as hooks() always gives a dictation; it is merely hidden
        // while dictation is not offered.
        EXPECT_EQ(dictateButton()->isVisible(), !row.remote && !row.reading);
        QWidget *target = nullptr;
        if (row.inTitle) {
            view->titleField()->setFocus();
            ASSERT_TRUE(waitUntil([this] { return view->titleField()->hasFocus(); }));
            target = view->titleField();
        } else if (!row.remote) {
            caretAt(6);
            target = field();
        } else {
            target = view;
        }
        pressDictateKeys(target);
        EXPECT_EQ(calls, row.calls);
        if (panel.waiting())
            panel.open({});
        window.reset();
    }
}

TEST_F(EditorViewModalsTest, WithoutDictationThereIsNoButtonAndNoKey)
{
    EditorViewHooks h = hooks();
    h.dictation.reset();
    open(params(scriptOf(u"Hello"_s)), std::move(h));
    // findChild() gives null: without a dictation the button is not built at all, unlike the
    // hidden one of a read-only script.
    EXPECT_FALSE(dictateButton());
    EXPECT_FALSE(view->dictationOffered());
    view->titleField()->setFocus();
    pressDictateKeys(view->titleField());
    EXPECT_TRUE(calls.isEmpty());
    // Other tests have to wait for the door to be taken, so the event loop gets a turn here before
    // the door counts as free.
    QApplication::processEvents();
    EXPECT_FALSE(door.offered());
}

TEST_F(EditorViewModalsTest, ThePanelOverTheWindowKeepsCtrlShiftDForItself)
{
    open(params(scriptOf(u"Hello"_s)), hooks());
    // Beside the screen in its window, as the dictation panel's modal is,
    // with the panel's own binding of the key.
    auto *panelField = new QLineEdit(window.get());
    int toggles = 0;
    // Qt activates neither of two enabled shortcuts that match the same key for the current focus;
    // it reports them as ambiguous. If the screen's binding reached beyond its own widgets,
    // `toggles` would stay 0.
    auto *toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), panelField,
                                 [&] { ++toggles; });
    toggle->setContext(Qt::WidgetWithChildrenShortcut);
    panelField->show();
    panelField->setFocus();
    ASSERT_TRUE(waitUntil([&] { return panelField->hasFocus(); }));
    pressDictateKeys(panelField);
    EXPECT_EQ(toggles, 1) << "the key is not ambiguous while the panel has the focus";
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(EditorViewModalsTest, WhileAModalFlowRunsItsKeysAreTheModals)
{
    // `start` begins a flow that suspends on a gate of the fixture and `end` opens that gate, so
    // what lies between them runs with the modal flow open.
    struct Row {
        const char *name;
        std::function<void(EditorView &)> start;
        std::function<void()> end;
    };
    const Row rows[] = {
        {"dictation", [](EditorView &screen) { screen.dictate(); }, [this] { panel.open({}); }},
        {"versions", [](EditorView &screen) { screen.openVersions(); },
         [this] { versionsClosed.open(true); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int launches = 0;
        EditorViewHooks h = hooks();
        h.onLaunch = [&](qsizetype) { ++launches; };
        open(params(scriptOf(u"Hello"_s)), std::move(h));
        view->setFocus();
        row.start(*view);
        // A button of the modal: Space presses it and never opens the
        // prompter under the modal.
        auto *button = new QPushButton(u"Listen"_s, window.get());
        button->show();
        button->setFocus();
        ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }));
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(launches, 0);
        // The modal's card in the window, with its own Ctrl+S.
        auto *card = new QLineEdit(window.get());
        int saves = 0;
        new SaveShortcut(card, [&] { ++saves; });
        card->show();
        card->setFocus();
        ASSERT_TRUE(waitUntil([&] { return card->hasFocus(); }));
        // The screen stands in the same window, so a Ctrl+S binding of its own that stayed active
        // would match as well, and `saves` would stay 0.
        QTest::keyClick(card, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saves, 1) << "the screen's own Ctrl+S does not make the modal's ambiguous";
        row.end();
        delete card;
        delete button;
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(view->model().notice()) << "the screen's Ctrl+S is back after the modal";
        EXPECT_EQ(view->model().notice()->kind, EditorNoticeKind::saved);
        window.reset();
    }
}

TEST_F(EditorViewModalsTest, ALinkedFilesDictationPutsTheCaretAfterTheWords)
{
    const QString source = u"First  line\r\n\r\nSecond  line\r\n"_s;
    open(params(linkedOf(source)), hooks());
    // Before the last «line» of «First line\n\nSecond line».
    caretAt(19);
    pressDictateKeys(field());
    // Before this point the source has one more space in "First  line", two carriage returns and
    // one more space in "Second  line", so raw offset 19 becomes 19 + 1 + 2 + 1 = 23.
    ASSERT_EQ(calls, QStringList{u"text 23"_s}) << "the caret's place in the source, past its two spaces";
    QString dictated = source;
    dictated.insert(23, u"big "_s);
    // "big " is four characters long, so the caret after it is 23 + 4 = 27, counted in the source
    // like the offset the dictation was given.
    panel.open({.kind = EditorDictationOutcome::Kind::edited,
                .script = linkedOf(source).withSourceText(dictated),
                .caret = 27});
    // Gives the raw text left of the caret, or an empty string without a caret. Comparing the
    // words checks the new text and the way back from source offset 27 to raw offset 23 in one go.
    const auto before = [this] {
        const std::optional<RawCaret> caret = view->selection().caretInRaw();
        return caret ? caret->raw.left(caret->offset) : QString();
    };
    EXPECT_TRUE(waitUntil([&] { return before() == u"First line\n\nSecond big "_s; }))
        << before().toStdString();
}

TEST_F(EditorViewModalsTest, ATitleDictationWithoutWordsLeavesTheTitleFocused)
{
    open(params(scriptOf(u"Hello"_s)), hooks());
    view->titleField()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return view->titleField()->hasFocus(); }));
    pressDictateKeys(view->titleField());
    ASSERT_EQ(calls, QStringList{u"title"_s});
    // The panel is a modal: the focus leaves the field while it is open.
    view->setFocus();
    panel.open({.kind = EditorDictationOutcome::Kind::titleWords, .words = QString()});
    EXPECT_EQ(view->titleField()->text(), u"Talk"_s);
    // The focus was moved to the screen above, so this holds only if the end of the dictation puts
    // it back into the title.
    EXPECT_TRUE(waitUntil([this] { return view->titleField()->hasFocus(); }));
    clock->advance(1s);
    EXPECT_EQ(view->model().titleText(), u"Talk"_s);
}

TEST_F(EditorViewModalsTest, TheDoorIsHeldWhileOfferedAndNeverReleasedForAnother)
{
    open(params(scriptOf(u"Hello"_s)), hooks());
    ASSERT_TRUE(waitUntil([this] { return door.heldBy(view); }));
    // The focus on the screen itself, in neither the title nor a block, is why the dictation below
    // gets no offset and records "text none".
    view->setFocus();
    door.dictate();
    EXPECT_EQ(calls, QStringList{u"text none"_s}) << "the door dictates in this screen";
    panel.open({});

    readRunning = true;
    // A change of the flag is not announced, so the screen has to be told to ask the hook again;
    // it gives the door up and takes it back as the flag turns.
    view->readsChanged();
    ASSERT_TRUE(waitUntil([this] { return !door.offered(); }));
    readRunning = false;
    view->readsChanged();
    ASSERT_TRUE(waitUntil([this] { return door.heldBy(view); }));

    // Another editor takes the door later; this one closing leaves it there.
    QObject other;
    // hold() puts the new holder in the screen's place without a release first, so the closing
    // screen meets a door that is no longer its own.
    door.hold(&other, [] {});
    window.reset();
    EXPECT_TRUE(door.heldBy(&other)) << "only the screen's own door is taken out";
}

TEST_F(EditorViewModalsTest, ClosingTheScreenReleasesItsDoor)
{
    open(params(scriptOf(u"Hello"_s)), hooks());
    ASSERT_TRUE(waitUntil([this] { return door.heldBy(view); }));
    window.reset();
    // `view` is gone by now, so the test asks whether the door is offered at all and not
    // heldBy(view).
    EXPECT_FALSE(door.offered());
}

TEST_F(EditorViewModalsTest, TheVersionsChipNamesTheLanguagesAndActsOnlyWhenWritable)
{
    // An empty `tooltip` marks a row whose chip must not act; its accessible name is then the
    // label.
    struct Row {
        const char *name;
        Script script;
        const char *locale;
        bool remote;
        bool withEditor;
        QString label;
        QString tooltip;
    };
    const Row rows[] = {
        {"versions", scriptOf(u"Hi."_s, u"en"_s, {{.lang = u"de"_s}, {.lang = u"fr"_s}}), "en", false, true,
         u"EN · DE · FR"_s, u"Versions of the text"_s},
        {"no versions", scriptOf(u"Hi."_s, u"de"_s), "en", false, true, u"DE"_s, u"Add a version"_s},
        // Read-only, so that no tooltip in Russian is asked for.
        {"Russian in Russian", scriptOf(u"Привет."_s, u"ru"_s), "ru", true, true, u"Русский"_s, QString()},
        {"read-only", scriptOf(u"Hi."_s, u"en"_s, {{.lang = u"de"_s}}), "en", true, true, u"EN · DE"_s,
         QString()},
        {"no versions editor given", scriptOf(u"Hi."_s), "en", false, false, u"EN"_s, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EditorScreenParams p = params(row.script);
        if (row.remote)
            p.remoteEditor = u"Phone"_s;
        EditorViewHooks h = hooks();
        if (!row.withEditor)
            h.showVersions = nullptr;
        open(std::move(p), std::move(h), row.locale);
        auto *chip = view->findChild<QWidget *>(EditorKeys::versionsChip.toString());
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->accessibleName(), row.tooltip.isEmpty() ? row.label : row.tooltip);
        const bool acts = !row.remote && row.withEditor;
        EXPECT_EQ(chip->toolTip(), acts ? row.tooltip : QString());
        versionsShown.clear();
        QTest::mouseClick(chip, Qt::LeftButton);
        EXPECT_EQ(versionsShown.size(), acts ? 1 : 0);
        if (versionsClosed.waiting())
            versionsClosed.open(true);
        window.reset();
    }
}

TEST_F(EditorViewModalsTest, TheVersionsAskedForOpenAfterTheFirstFrameOnce)
{
    QStringList asked;
    EditorViewHooks h = hooks();
    // Grants one request, the first one asked for "s1". A second question for the same script
    // would show up in `asked`, a second opening in versionsShown.
    h.takeVersionsRequest = [&](const QString &id) {
        asked.append(id);
        return id == u"s1"_s && asked.size() == 1;
    };
    open(params(scriptOf(u"Hello"_s)), std::move(h));
    ASSERT_TRUE(waitUntil([this] { return !versionsShown.isEmpty(); }));
    EXPECT_EQ(asked, QStringList{u"s1"_s});
    versionsClosed.open(true);
    Script next = Script(
        ScriptFields{.id = u"s2"_s, .title = u"Next"_s, .languageCode = u"en"_s, .text = u"Hi"_s});
    // The same view gets a script with another id, which makes it ask again; the answer is now
    // false, so the count of versions shown stays at 1.
    view->update(params(next));
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(asked.last(), u"s2"_s) << "a new script asks again";
    EXPECT_EQ(versionsShown.size(), 1);
}

} // namespace
