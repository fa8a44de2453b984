/*
 * Drives the shortcuts section from key presses to the registry and on to a fake host that answers
 * its calls. A test opens the panel, taps a row to start a capture, presses a chord, then saves or
 * cancels. Starting a capture makes the registry send clearBindings, and ending it sends
 * setBindings, so the order of recorded calls tells whether the host holds the keys. Much of this
 * is asynchronous, so the helpers wait for a state instead of assuming it.
 */
#include "settings_window_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/hotkeys/hotkey_registry.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings_window/keymap_settings_panel.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/settings_window/shortcut_dialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using M = HotkeyModifier;
namespace K = HotkeyKeys;

/// The shortcuts section over a registry whose host registers every key
/// and records each call.
class KeymapPanelTest : public SettingsWindowFixture
{
protected:
    explicit KeymapPanelTest(QStringView language = u"en") : SettingsWindowFixture(language)
    {
        // Answers with a map from each binding's id to whether it was registered. The refused ids
        // are looked up on each call, so a test can add one after the panel has opened.
        host.answer(channel, u"setBindings"_s, [this](const Value &arguments) {
            ValueMap answer;
            for (const Value &entry : arguments[u"bindings"].asList()) {
                const QString id = entry[u"id"].asText().value_or(QString());
                answer.append({id, !refusedByHost.contains(id)});
            }
            return MethodResult::ok(Value(answer));
        });
        host.accept(channel, u"clearBindings"_s);
    }

    // Runs before the members are destroyed, so the dialogs and panels go while the registry, the
    // host and the presenter are still there to serve them.
    ~KeymapPanelTest() override
    {
        // A capture still open ends with its modal, resuming the registry.
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        EXPECT_TRUE(waitUntil([this] { return !captureRunning(); }));
        // A reset's writes land, and its exchange with the host ends, before the registry goes.
        QCoro::waitFor(preferences.setBool(u"test.keymap.settled"_s, true));
        drainEvents();
    }

    // The two flags are captured by value because the availability callbacks outlive this call.
    // Calling it again replaces the registry, and the presenter picks up the new one when it next
    // asks.
    void makeRegistry(bool overlay = true, bool labs = true)
    {
        registry = std::make_shared<HotkeyRegistry>(HotkeyRegistrySettings{
            .channel = MethodChannel(host.engineEnd(), channel),
            .preferences = &preferences,
            .isAvailable = hotkeyAvailability([overlay] { return overlay; }, [labs] { return labs; }),
            .gate = nullptr});
        resultOf(registry->load());
    }

    // The registry must exist and be loaded before the window opens. The result is null if the
    // window is missing or shows another kind of panel, so callers assert on it.
    KeymapSettingsPanel *openPanel(bool overlay = true, bool labs = true)
    {
        makeRegistry(overlay, labs);
        presenter.open(&root, SettingsSection::shortcuts);
        EXPECT_TRUE(presenter.window());
        return presenter.window() ? qobject_cast<KeymapSettingsPanel *>(presenter.window()->panel())
                                  : nullptr;
    }

    /// Whether a capture has suspended the host's keys without giving them back.
    bool captureRunning() const
    {
        // A method that was not called has index -1, so no calls at all means no capture. With
        // setBindings then clearBindings, 1 > 0 says running; a further setBindings makes it 1 >
        // 2, which says ended.
        const QStringList methods = host.methods(channel);
        return methods.lastIndexOf(u"clearBindings"_s) > methods.lastIndexOf(u"setBindings"_s);
    }

    // Null while no such row exists. Callers look the row up again after a change instead of
    // keeping a pointer to it.
    HoverRow *row(const QString &id) const { return root.findChild<HoverRow *>(u"shortcut-row-"_s + id); }

    QStringList shownRows() const
    {
        QStringList ids;
        for (const HoverRow *found : root.findChildren<HoverRow *>())
            if (found->objectName().startsWith(u"shortcut-row-"_s))
                ids.append(found->objectName().mid(13));
        return ids;
    }

    // Waits for the dialog and for the host's clearBindings, as the two need not arrive together.
    // Returns null, with a failure recorded, if the dialog never appears.
    ShortcutCaptureDialog *startCapture(const QString &id)
    {
        tap(row(id));
        EXPECT_TRUE(waitUntil([this] { return captureDialog() && captureRunning(); }));
        return captureDialog();
    }

    /// The dialog of that kind on show, not one fading out.
    template <typename Dialog>
    Dialog *shown() const
    {
        // The overlay declares no Q_OBJECT, so only a dynamic_cast tells it apart.
        for (QWidget *child : root.findChildren<QWidget *>())
            if (const auto *overlay = dynamic_cast<const DeskModalOverlay *>(child);
                overlay && !overlay->isClosing())
                if (auto *dialog = overlay->findChild<Dialog *>())
                    return dialog;
        return nullptr;
    }
    ShortcutCaptureDialog *captureDialog() const { return shown<ShortcutCaptureDialog>(); }
    ShortcutConflictDialog *conflictDialog() const { return shown<ShortcutConflictDialog>(); }
    /// A dialog of the shortcuts, shown or fading.
    bool anyDialog() const
    {
        // Searches the whole tree whatever the overlay's state, so a dialog that is still fading
        // out counts too.
        return root.findChild<ShortcutCaptureDialog *>() || root.findChild<ShortcutConflictDialog *>();
    }

    // Sends presses without releases and without modifier flags, so the dialog has to build the
    // chord from the keys themselves. Modifiers therefore come first in the list.
    static void press(QWidget *dialog, std::initializer_list<Qt::Key> keys)
    {
        for (const Qt::Key key : keys)
            QTest::keyPress(dialog, key);
    }

    // The assertions need a void function and leave only this helper: after a failure the calling
    // test runs on. They make sure that the tap falls on an enabled button.
    void save(ShortcutCaptureDialog *dialog)
    {
        ASSERT_TRUE(dialog);
        ASSERT_FALSE(dialog->saveButton()->isDisabledState());
        tap(dialog->saveButton());
    }

    // Waits for both ends of a capture: the host has been sent its keys again, and no dialog is
    // left that the next capture could mistake for its own.
    void waitForTheEnd()
    {
        ASSERT_TRUE(waitUntil([this] { return !captureRunning() && !anyDialog(); }));
    }

    const QString channel = u"kestrovale/hotkeys"_s;
    FakeHost host;
    std::shared_ptr<HotkeyRegistry> registry;
    QSet<QString> refusedByHost;
    // Reads the registry when asked, as it is still null when the presenter is built. Declared
    // last, the presenter is destroyed before the registry and the host.
    SettingsWindowPresenter presenter{state, SettingsWindowInputs{.hotkeys = [this] { return registry; }}};
};

TEST_F(KeymapPanelTest, TheBlocksFollowTheLabAndTheWindowsService)
{
    struct Row {
        bool overlay;
        bool labs;
        qsizetype rows;
        bool window;
        bool editor;
    };
    // The counts add up: 10 rows are there in any case, the overlay adds 4 and the labs add 14,
    // giving 14, 24 and 28.
    for (const Row given : {Row{true, true, 28, true, true}, Row{true, false, 14, true, false},
                            Row{false, true, 24, false, true}, Row{false, false, 10, false, false}}) {
        SCOPED_TRACE(::testing::Message() << given.overlay << given.labs);
        ASSERT_TRUE(openPanel(given.overlay, given.labs));
        EXPECT_EQ(shownRows().size(), given.rows);
        EXPECT_EQ(bool(root.findChild<QWidget *>(u"shortcuts-category-window"_s)), given.window);
        EXPECT_EQ(bool(root.findChild<QWidget *>(u"shortcuts-scope-editor"_s)), given.editor);
        EXPECT_EQ(bool(root.findChild<QWidget *>(u"shortcuts-category-editorView"_s)), given.editor);
        EXPECT_TRUE(root.findChild<QWidget *>(u"shortcuts-scope-global"_s));
        // Removes the old window before the next case, whose rows would otherwise be counted along
        // with these.
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
    }
}

TEST_F(KeymapPanelTest, TheSearchMatchesChordsLabelsAndHints)
{
    KeymapSettingsPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    struct Row {
        QString query;
        QStringList rows;
    };
    // The default chords of these 13 actions contain Ctrl+Alt, so the query has to match the
    // chord; the ids say nothing of it.
    const QStringList ctrlAlt{u"togglePlay"_s, u"nudgeForward"_s, u"nudgeBack"_s,          u"blockForward"_s,
                              u"blockBack"_s,  u"toTop"_s,        u"undoJump"_s,           u"speedUp"_s,
                              u"speedDown"_s,  u"collapse"_s,     u"toggleClickThrough"_s, u"adjust"_s,
                              u"close"_s};
    for (const Row &given :
         {Row{u"ctrl+alt"_s, ctrlAlt}, Row{u"TIMELINE"_s, {u"ed.zoomIn"_s, u"ed.zoomOut"_s, u"ed.zoomFit"_s}},
          Row{u"nothing like this"_s, {}}}) {
        QTest::keyClicks(panel->searchField()->editor(), given.query);
        drainEvents();
        EXPECT_EQ(panel->query(), given.query);
        QStringList shown = shownRows();
        QStringList expected = given.rows;
        // Both lists are sorted, as only the set of rows matters here and not their order in the
        // widget tree.
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected) << given.query.toStdString();
        if (given.rows.isEmpty()) {
            // The container itself must remain, or this would dereference null; only its contents
            // go.
            EXPECT_FALSE(root.findChild<QWidget *>(u"shortcuts-blocks"_s)->findChild<QWidget *>());
        }
        // Typing appends to the field, so the text must be cleared before the next query.
        panel->searchField()->editor()->clear();
        drainEvents();
    }
}

TEST_F(KeymapPanelTest, CtrlShiftKeepsSaveOffAndKCompletesTheChord)
{
    ASSERT_TRUE(openPanel());
    ShortcutCaptureDialog *dialog = startCapture(u"togglePlay"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget()->width(), int(ShortcutCaptureDialog::cardWidth));
    EXPECT_TRUE(waitUntil([dialog] { return dialog->hasFocus(); }));
    // The host holds no keys while the chord is recorded.
    EXPECT_EQ(host.methods(channel).last(), u"clearBindings"_s);
    // Modifiers alone are shown as they are pressed but make no complete chord, so saving stays
    // off until a main key follows.
    press(dialog, {Qt::Key_Control, Qt::Key_Shift});
    EXPECT_EQ(dialog->chordBox()->shownTexts(), (QStringList{u"Ctrl"_s, u"Shift"_s}));
    EXPECT_TRUE(dialog->saveButton()->isDisabledState());
    press(dialog, {Qt::Key_K});
    EXPECT_EQ(dialog->chordBox()->shownTexts(), (QStringList{u"Ctrl"_s, u"Shift"_s, u"K"_s}));
    save(dialog);
    waitForTheEnd();
    // 0x6B is the code of a lower-case k, though the dialog shows a capital K.
    EXPECT_EQ(registry->bindingFor(u"togglePlay"), HotkeyBinding(0x6B, {M::control, M::shift}));
    EXPECT_EQ(host.methods(channel).last(), u"setBindings"_s);
    EXPECT_TRUE(row(u"togglePlay"_s)->findChild<QWidget *>(u"shortcut-reset"_s));
}

TEST_F(KeymapPanelTest, TheHintLineWarnsOfChordsAGlobalActionCannotUse)
{
    ASSERT_TRUE(openPanel());
    const l10n::AppLocalizations &texts = l10n::l10n(&root);
    struct Row {
        QString id;
        QList<Qt::Key> keys;
        QString hint;
        bool warns;
    };
    // Two ways for a global chord to fail: K has no modifier, and Ctrl+Alt+Backspace has modifiers
    // but a key that cannot be used. The third row records the same bare K for an editor action,
    // where it gives no warning and can be saved.
    for (const Row &given :
         {Row{u"togglePlay"_s,
              {Qt::Key_K},
              l10n::PlatformStrings(texts).platformShortcutsNeedsModifier(),
              true},
          Row{u"togglePlay"_s,
              {Qt::Key_Control, Qt::Key_Alt, Qt::Key_Backspace},
              texts.shortcutsUnsupportedKey(),
              true},
          Row{u"ed.goStart"_s, {Qt::Key_K}, texts.shortcutsRecordingHintEditor(), false}}) {
        SCOPED_TRACE(given.hint.toStdString());
        ShortcutCaptureDialog *dialog = startCapture(given.id);
        ASSERT_TRUE(dialog);
        for (const Qt::Key key : given.keys)
            QTest::keyPress(dialog, key);
        EXPECT_EQ(dialog->hintLine()->text(), given.hint);
        EXPECT_EQ(dialog->saveButton()->isDisabledState(), given.warns);
        EXPECT_EQ(dialog->capture().hintWarns(), given.warns);
        // Cancels even the chord that could be saved, which is why neither action has an override
        // at the end.
        tap(root.findChild<QWidget *>(u"shortcut-capture-cancel"_s));
        waitForTheEnd();
    }
    EXPECT_FALSE(registry->hasOverride(u"togglePlay"));
    EXPECT_FALSE(registry->hasOverride(u"ed.goStart"));
}

TEST_F(KeymapPanelTest, ABareKeySavesForAnEditorAction)
{
    ASSERT_TRUE(openPanel());
    ShortcutCaptureDialog *dialog = startCapture(u"ed.goStart"_s);
    press(dialog, {Qt::Key_Q});
    save(dialog);
    waitForTheEnd();
    // 0x71 is the code of a lower-case q, and the binding has no modifiers.
    EXPECT_EQ(registry->bindingFor(u"ed.goStart"), HotkeyBinding(0x71));
}

TEST_F(KeymapPanelTest, AConflictIsCancelledOrReassigned)
{
    ASSERT_TRUE(openPanel());
    // Kept from before any change, as the expected value for both actions below.
    const std::optional<HotkeyBinding> nudge = registry->bindingFor(u"nudgeForward");
    // Cancel must come first: it leaves both bindings as they were, so the second pass meets the
    // same conflict. Reassigning then moves Ctrl+Alt+Right to togglePlay and leaves nudgeForward
    // with none.
    for (const bool reassign : {false, true}) {
        SCOPED_TRACE(reassign);
        ShortcutCaptureDialog *dialog = startCapture(u"togglePlay"_s);
        press(dialog, {Qt::Key_Control, Qt::Key_Alt, Qt::Key_Right});
        save(dialog);
        // Saving a chord that is taken does not end the capture at once; the question has to
        // appear before it can be answered.
        ASSERT_TRUE(waitUntil([this] { return conflictDialog(); }));
        EXPECT_EQ(conflictDialog()->parentWidget()->width(), int(ShortcutConflictDialog::cardWidth));
        tap(conflictDialog()->findChild<QWidget *>(reassign ? u"shortcut-conflict-reassign"_s
                                                            : u"shortcut-conflict-cancel"_s));
        waitForTheEnd();
        if (!reassign) {
            EXPECT_EQ(registry->bindingFor(u"togglePlay"), HotkeyBinding(K::space, {M::control, M::option}));
            EXPECT_EQ(registry->bindingFor(u"nudgeForward"), nudge);
        }
    }
    EXPECT_EQ(registry->bindingFor(u"togglePlay"), nudge);
    EXPECT_EQ(registry->bindingFor(u"nudgeForward"), std::nullopt);
    auto *caps = row(u"nudgeForward"_s)->findChild<HotkeyCapsView *>();
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->shownTexts(), QStringList{l10n::l10n(&root).shortcutsUnassigned()});

    // Its reset brings the default back.
    tap(row(u"nudgeForward"_s)->findChild<QWidget *>(u"shortcut-reset"_s));
    // The default returns although its chord was given to togglePlay just before.
    ASSERT_TRUE(waitUntil([this] { return !registry->hasOverride(u"nudgeForward"); }));
    EXPECT_EQ(registry->bindingFor(u"nudgeForward"), nudge);
    // The override can be gone before the panel shows it, so this waits for the row to lose its
    // reset button and allows for the row being absent meanwhile.
    ASSERT_TRUE(waitUntil([this] {
        return row(u"nudgeForward"_s) && !row(u"nudgeForward"_s)->findChild<QWidget *>(u"shortcut-reset"_s);
    }));

    // Reset all brings back the rest.
    tap(root.findChild<QWidget *>(u"shortcuts-reset-all"_s));
    ASSERT_TRUE(waitUntil([this] { return !registry->hasOverride(u"togglePlay"); }));
    EXPECT_EQ(registry->bindingFor(u"togglePlay"), HotkeyBinding(K::space, {M::control, M::option}));
}

// Ctrl+Alt+Space is already togglePlay's default, yet no conflict is raised, because one action is
// global and the other belongs to the editor. An open question would keep waitForTheEnd from
// finishing.
TEST_F(KeymapPanelTest, AGlobalAndAnEditorActionShareAChord)
{
    ASSERT_TRUE(openPanel());
    ShortcutCaptureDialog *dialog = startCapture(u"ed.playPause"_s);
    press(dialog, {Qt::Key_Control, Qt::Key_Alt, Qt::Key_Space});
    save(dialog);
    waitForTheEnd();
    EXPECT_FALSE(conflictDialog());
    EXPECT_EQ(registry->bindingFor(u"ed.playPause"), HotkeyBinding(K::space, {M::control, M::option}));
    EXPECT_EQ(registry->bindingFor(u"togglePlay"), HotkeyBinding(K::space, {M::control, M::option}));
}

TEST_F(KeymapPanelTest, EscapeClosesTheDialogAndTheGlobalKeysComeBack)
{
    ASSERT_TRUE(openPanel());
    ShortcutCaptureDialog *dialog = startCapture(u"speedUp"_s);
    ASSERT_TRUE(dialog);
    // A chord is already half recorded when Escape arrives, so Escape has to drop it rather than
    // become its main key.
    press(dialog, {Qt::Key_Control});
    QTest::keyPress(dialog, Qt::Key_Escape);
    waitForTheEnd();
    EXPECT_FALSE(registry->hasOverride(u"speedUp"));
    const QList<MethodCall> calls = host.calls(channel);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().method, u"setBindings"_s);
    // Closing hands back the full set of 13 bindings, not just the one whose capture was open.
    EXPECT_EQ(calls.last().arguments[u"bindings"].asList().size(), 13);
}

TEST_F(KeymapPanelTest, AChordTheHostRefusesStaysStoredAndTheRowWarns)
{
    ASSERT_TRUE(openPanel());
    // Added after the panel has opened, so the refusal applies to the registration that follows
    // the save.
    refusedByHost.insert(u"speedUp"_s);
    ShortcutCaptureDialog *dialog = startCapture(u"speedUp"_s);
    press(dialog, {Qt::Key_Control, Qt::Key_Shift, Qt::Key_U});
    save(dialog);
    waitForTheEnd();
    EXPECT_EQ(registry->bindingFor(u"speedUp"), HotkeyBinding(0x75, {M::control, M::shift}));
    // The keys are given back to the host before its answer is read: the row
    // warns once the refusal comes back.
    QWidget *warning = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const HoverRow *speedUp = row(u"speedUp"_s);
        warning = speedUp ? speedUp->findChild<QWidget *>(u"shortcut-refused"_s) : nullptr;
        return warning != nullptr;
    }));
    EXPECT_EQ(warning->toolTip(), l10n::l10n(&root).shortcutsOsRefused());
}

TEST_F(KeymapPanelTest, NothingIsReboundOnceThePanelLeftTheScreen)
{
    ASSERT_TRUE(openPanel());
    ShortcutCaptureDialog *dialog = startCapture(u"togglePlay"_s);
    press(dialog, {Qt::Key_Control, Qt::Key_Shift, Qt::Key_K});
    // Switching sections takes the panel away while the capture dialog stays open, so its save
    // button can still be tapped. That tap must change no binding, yet the host must get its keys
    // back.
    presenter.window()->select(SettingsSection::general);
    drainEvents();
    save(dialog);
    waitForTheEnd();
    EXPECT_FALSE(registry->hasOverride(u"togglePlay"));
    EXPECT_EQ(host.methods(channel).last(), u"setBindings"_s);
}

} // namespace

namespace {

// Runs the same fixture in Turkish, whose upper-casing rules differ from those of English.
class TurkishKeymapPanelTest : public KeymapPanelTest
{
protected:
    TurkishKeymapPanelTest() : KeymapPanelTest(u"tr") {}
};

TEST_F(TurkishKeymapPanelTest, TheScopeHeadingsTakeTheWindowsCapitals)
{
    ASSERT_TRUE(openPanel());
    auto *heading = root.findChild<QLabel *>(u"shortcuts-scope-global"_s);
    ASSERT_TRUE(heading);
    const QString given = l10n::l10n(heading).shortcutsScopeGlobal();
    // Turkish keeps the dot of a small i in capitals, which a plain upper-casing loses.
    ASSERT_TRUE(given.contains(u'i'));
    // With Turkish rules "i" becomes "İ" (U+0130), where a plain upper-casing gives "I". The check
    // above makes sure the text has such a letter; without one, both ways would give the same
    // result.
    EXPECT_EQ(heading->text(), upperCaseFor(given, u"tr"));
    EXPECT_TRUE(heading->text().contains(u'\u0130'));
}

} // namespace
