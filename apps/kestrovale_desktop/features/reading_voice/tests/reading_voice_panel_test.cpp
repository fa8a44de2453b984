// The reading voice sheet over a real read: what it lists for the read's
// language, picking a pack, the parts that need voice settings, transfers
// under way, and how the sheet closes.

#include "kestrovale/reading_voice/reading_voice_panel.h"

#include "reading_voice_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/reading_voice/engine_row.h"
#include "kestrovale/reading_voice/reading_voice_sheet.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/settings_window/voice_preset_picker.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Adds to the shared fixture a way to put the panel on screen, an optional voice-lock core and
// readers for what the sheet shows. Tests set up voice settings, packs and the core first, then
// start the read, then build the panel.
class ReadingVoicePanelTest : public ReadingVoiceFixture
{
protected:
    // Runs before the base fixture is torn down, so root, engine and store are still there. The
    // widgets go first because the panel's close callback captures this test object, and the
    // events they leave behind are drained before the core is disposed.
    ~ReadingVoicePanelTest() override
    {
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        // Set only in tests that called makeVoiceLock().
        if (core)
            core->dispose();
        core.reset();
    }

    // Puts the panel under root, which owns it. With withSettings false the panel gets a null
    // settings pointer, although the fixture's own voiceSettings still exists and can be asked
    // afterwards.
    ReadingVoicePanel *panelOver(const std::shared_ptr<PrompterSession> &session, bool withSettings = true)
    {
        auto *panel = new ReadingVoicePanel(session, withSettings ? voiceSettings : nullptr,
                                            {.close = [this] { ++closes; }}, root.get());
        panel->resize(600, 720);
        // Root has to be shown as well: isVisible() is true for a child only when its ancestors
        // are visible, and shownParts() relies on that.
        root->show();
        panel->show();
        // A fatal ASSERT is not possible in a function that returns a value, so a window that is
        // never exposed is recorded as a failure and the panel is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        return panel;
    }

    /// The engine's voice-lock core, as start-up registers it.
    void makeVoiceLock()
    {
        // The pack is entered as installed before the core is created over models().
        store->packs[u"tessmere"_s] = FakePackStore::Pack{.installed = true, .version = u"2026-10-26"_s};
        core = DesktopVezizAvor::create(*engine, models(), voiceSettings, folder.path(),
                                        [](const std::optional<VoiceFocusSetup> &) {});
        // Registered with the engine's services, while the field keeps its own reference so that
        // the destructor can dispose the core.
        engine->services().add(core);
    }

    /// The keyed parts of the sheet, top to bottom, as the user sees them.
    static QStringList shownParts(const ReadingVoicePanel &panel)
    {
        // The three header parts are looked up by key in a fixed order. The rest are read from the
        // scroll area's content in child order, so a moved, added or missing named part changes
        // the list.
        QStringList keys;
        const auto *scroll = panel.findChild<QScrollArea *>();
        for (const QString &key :
             {u"reading-voice-title"_s, u"reading-voice-language"_s, u"reading-voice-close"_s})
            if (QWidget *part = panel.part(key); part && part->isVisible())
                keys.append(key);
        // children() also returns objects that are not widgets, such as a layout, and the cast
        // drops those. Widgets without an object name are left out, and a name shared by two
        // widgets appears twice.
        for (QObject *child : scroll->widget()->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && widget->isVisible() && !widget->objectName().isEmpty())
                keys.append(widget->objectName());
        }
        return keys;
    }

    // Pack ids in the order of the rows, so a comparison checks the order as well as the content.
    static QStringList rowIds(const ReadingVoicePanel &panel)
    {
        QStringList ids;
        for (const EngineRow *row : panel.rows())
            ids.append(row->content().packId);
        return ids;
    }

    // Finds the sheet's overlay among root's direct children, or null. One that is already closing
    // is passed over, so a test must fetch the pointer before the click that closes it.
    DeskModalOverlay *openModal() const
    {
        // The layer has no meta-object of its own: found by its type.
        for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child); overlay && !overlay->isClosing())
                return overlay;
        return nullptr;
    }

    // Null unless makeVoiceLock() ran.
    std::shared_ptr<VoiceFocusCore> core;
    int closes = 0;
};

// The ASSERT on covered() guards the premise: if a pack could follow Japanese, the expectations
// after it would be about another case.
TEST_F(ReadingVoicePanelTest, ALanguageNoPackCanFollowShowsOnlyTheNoEngineTextBesideVoiceLockAndThePreset)
{
    registerVoiceSettings();
    makeVoiceLock();
    const auto session = start(scriptIn({u"こんにちは 世界"_s}, {u"ja"_s}, u"ja"_s));
    ASSERT_FALSE(session->voice().covered());
    ReadingVoicePanel *panel = panelOver(session);

    // The whole list is compared, so an unexpected extra part fails too. The section name occurs
    // twice, once above the engine part and once above the preset.
    EXPECT_EQ(shownParts(*panel),
              (QStringList{u"reading-voice-title"_s, u"reading-voice-language"_s, u"reading-voice-close"_s,
                           u"reading-voice-section"_s, u"reading-voice-no-engine"_s, u"voice-lock-row"_s,
                           u"reading-voice-section"_s, u"voice-preset-picker"_s,
                           u"reading-voice-settings"_s}));
    EXPECT_EQ(static_cast<QLabel *>(panel->part(u"reading-voice-title"_s))->text(), u"Voice tracking"_s);
    EXPECT_EQ(static_cast<QLabel *>(panel->part(u"reading-voice-language"_s))->text(), u"JA"_s);
    EXPECT_EQ(static_cast<QLabel *>(panel->part(u"reading-voice-no-engine"_s))->text(),
              u"Nothing on this computer can follow this language yet. Auto scrolls the text instead."_s);
    EXPECT_TRUE(panel->rows().isEmpty());
}

TEST_F(ReadingVoicePanelTest, ALanguageWithoutItsOwnNameShowsItsCodeInCapitals)
{
    const auto session = start(scriptIn({u"dobar dan"_s}, {u"sr"_s}, u"sr"_s));
    ReadingVoicePanel *panel = panelOver(session);
    EXPECT_EQ(static_cast<QLabel *>(panel->part(u"reading-voice-language"_s))->text(), u"SR"_s);
}

// The sheet follows the language of the text being reached, not the one the engine listens in. The
// read starts in English, moves to the Russian paragraph, and a pick made there must be stored for
// Russian alone.
TEST_F(ReadingVoicePanelTest, AReadReachingAForeignParagraphListsItsPacksAndAPickStoresTheEngineForIt)
{
    registerVoiceSettings();
    install(u"nemotron-3.5-streaming"_s); // no Russian pack: the read keeps listening in English
    const auto session = start(scriptIn({u"one two three"_s, u"раз два три"_s}, {u"en"_s, u"ru"_s}));
    ReadingVoicePanel *panel = panelOver(session);
    EXPECT_EQ(static_cast<QLabel *>(panel->part(u"reading-voice-language"_s))->text(), u"English"_s);
    EXPECT_TRUE(rowIds(*panel).contains(u"nemotron-3.5-streaming"_s));

    // Counted from zero, "one two three" are words 0 to 2, so 2 is the last English word and word
    // 3 opens the second paragraph.
    session->seekTo(2); // the next word is the first Russian one
    ASSERT_TRUE(session->voice().readingForeignLanguage());
    EXPECT_EQ(static_cast<QLabel *>(panel->part(u"reading-voice-language"_s))->text(), u"Русский"_s);
    // Fatal, because the checks below index rows 0 and 1 and take the second as the pack to pick.
    ASSERT_EQ(rowIds(*panel), (QStringList{u"t-one-streaming"_s, u"gigaam-v3-ctc"_s}));
    EXPECT_TRUE(panel->rows()[0]->content().selected) << "the language's primary pack";
    EXPECT_FALSE(panel->rows()[1]->content().selected);

    // Emptied so that a "reselect" found later can only come from the click.
    follow->calls.clear();
    EngineRow *large = panel->rows()[1];
    QTest::mouseClick(large, Qt::LeftButton, {}, large->rect().center());
    // The engine is keyed by language: Russian gets the pick and English stays without one, even
    // though the read has been listening in English.
    EXPECT_EQ(voiceSettings->engineFor(u"ru"_s), u"gigaam-v3-ctc"_s);
    EXPECT_EQ(voiceSettings->engineFor(u"en"_s), std::nullopt);
    EXPECT_TRUE(follow->calls.contains(u"reselect"_s)) << follow->calls.join(u", "_s).toStdString();
    // After the events have run, the rows are fetched again from the panel instead of through
    // `large`, so the checks hold even when the refresh has replaced the widgets.
    drainEvents();
    ASSERT_EQ(panel->rows().size(), 2);
    EXPECT_FALSE(panel->rows()[0]->content().selected);
    EXPECT_TRUE(panel->rows()[1]->content().selected) << "the sheet shows the pick at once";
}

// Without settings there is nowhere to store a pick, so the rows stay listed for information but
// must refuse input.
TEST_F(ReadingVoicePanelTest, WithoutVoiceSettingsTheRowsCannotBeTappedAndThePresetIsAbsent)
{
    const auto session = start(scriptIn({u"раз два три"_s}, {u"ru"_s}, u"ru"_s));
    ReadingVoicePanel *panel = panelOver(session, false);
    ASSERT_EQ(panel->rows().size(), 2);
    for (EngineRow *row : panel->rows()) {
        EXPECT_FALSE(row->tappable());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
        // Assistive tools should still meet a button, only a disabled one, so role and state are
        // checked separately.
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_TRUE(accessible->state().disabled);
        // A real click on top of the tappable() check: the fixture's settings, which the panel was
        // not given, must still hold no engine for Russian afterwards.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    }
    EXPECT_EQ(voiceSettings->engineFor(u"ru"_s), std::nullopt);
    // Null means the picker was not built at all, not merely hidden. The button to all settings
    // stays.
    EXPECT_EQ(panel->part(u"voice-preset-picker"_s), nullptr);
    EXPECT_FALSE(shownParts(*panel).contains(u"voice-preset-picker"_s));
    EXPECT_NE(panel->part(u"reading-voice-settings"_s), nullptr);
}

// No engine has been picked for Russian, so the primary pack in the first row counts as the chosen
// one. Selection and the enabled state must both reach the accessibility interface.
TEST_F(ReadingVoicePanelTest, TheChosenRowIsAnAccessibleSelectedButton)
{
    registerVoiceSettings();
    const auto session = start(scriptIn({u"раз два три"_s}, {u"ru"_s}, u"ru"_s));
    ReadingVoicePanel *panel = panelOver(session);
    QAccessibleInterface *chosen = QAccessible::queryAccessibleInterface(panel->rows()[0]);
    QAccessibleInterface *other = QAccessible::queryAccessibleInterface(panel->rows()[1]);
    EXPECT_EQ(chosen->role(), QAccessible::Button);
    EXPECT_TRUE(chosen->state().selected);
    EXPECT_FALSE(chosen->state().disabled);
    EXPECT_FALSE(other->state().selected);
}

// Takes one row through a whole transfer: no bar, a moving bar before any progress is known, a
// measured bar, and no bar again once installed.
TEST_F(ReadingVoicePanelTest, ADownloadShowsItsPerCentAndBarAndOneNotMeasuredYetAMovingBar)
{
    const QString id = u"t-one-streaming"_s;
    const auto session = start(scriptIn({u"раз два три"_s}, {u"ru"_s}, u"ru"_s));
    ReadingVoicePanel *panel = panelOver(session);
    EXPECT_EQ(panel->rows()[0]->bar(), nullptr);

    download(id);
    drainEvents();
    // The row is fetched anew after each drain, since an update may have put another widget in its
    // place.
    EngineRow *row = panel->rows()[0];
    ASSERT_EQ(row->content().packId, id);
    ASSERT_NE(row->bar(), nullptr);
    EXPECT_TRUE(row->bar()->indeterminate());
    // Compares rendered pixels: a bar that reports itself indeterminate but stands still would
    // never differ from this first picture.
    const QImage before = row->bar()->grab().toImage();
    EXPECT_TRUE(waitUntil([&] { return row->bar()->grab().toImage() != before; })) << "the sweep moves";

    // The fraction 0.42 must reach the bar unchanged and the label as "42%".
    store->last()->progress(0.42);
    drainEvents();
    row = panel->rows()[0];
    ASSERT_NE(row->bar(), nullptr);
    EXPECT_FALSE(row->bar()->indeterminate());
    EXPECT_DOUBLE_EQ(row->bar()->fraction(), 0.42);
    auto *percent = row->findChild<QLabel *>(u"reading-voice-status"_s);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text(), u"42%"_s);

    // The finished pack carries the latest version of this id, and the row must then report
    // installed.
    store->finish(store->last(), {},
                  FakePackStore::Pack{.installed = true, .version = pack(id).latestVersion()});
    drainEvents();
    EXPECT_EQ(panel->rows()[0]->bar(), nullptr);
    EXPECT_EQ(panel->rows()[0]->content().status.kind, EngineRowStatusKind::installed);
}

// The lists hold pointers, so equality means the very same widgets; rows rebuilt with equal
// content would fail. Word 3 is "four", still in the only paragraph, so the language does not
// change.
TEST_F(ReadingVoicePanelTest, AWordReadOnDoesNotBuildTheSheetAgain)
{
    const auto session = start(scriptIn({u"one two three four five six"_s}, {u"en"_s}));
    ReadingVoicePanel *panel = panelOver(session);
    const QList<EngineRow *> before = panel->rows();
    session->seekTo(3);
    drainEvents();
    EXPECT_EQ(panel->rows(), before) << "the same rows, hover and scroll kept";
}

// The preset is changed directly on the settings object, without touching the sheet, so the new
// selection can only come from the panel watching it.
TEST_F(ReadingVoicePanelTest, APresetChosenElsewhereShowsInTheOpenSheet)
{
    registerVoiceSettings();
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}));
    ReadingVoicePanel *panel = panelOver(session);
    auto *picker = dynamic_cast<VoicePresetPicker *>(panel->part(u"voice-preset-picker"_s));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->row(u"standard"_s)->selected());

    voiceSettings->setPreset(EnginePreset::byId(u"long"_s)); // the settings window, say
    drainEvents();
    // Looked up again, because the refresh may have replaced the picker.
    picker = dynamic_cast<VoicePresetPicker *>(panel->part(u"voice-preset-picker"_s));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->row(u"long"_s)->selected());
    EXPECT_FALSE(picker->row(u"standard"_s)->selected());
}

// Goes through showReadingVoiceSheet() instead of panelOver(), because the overlay's closing and
// the card's size are part of what is checked.
TEST_F(ReadingVoicePanelTest, AllVoiceSettingsClosesTheSheetAndOpensTheVoiceSection)
{
    registerVoiceSettings();
    // Stays empty until the opener is called, so the later comparison fails both when nothing
    // opened and when another section did.
    std::optional<SettingsSection> opened;
    engine->services().add(std::make_shared<SettingsWindowOpener>(SettingsWindowOpener{
        .open = [&opened](QWidget *, SettingsSection section) { opened = section; }}));
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}));
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));

    auto showing = showReadingVoiceSheet(root.get(), session);
    DeskModalOverlay *overlay = openModal();
    ASSERT_NE(overlay, nullptr);
    auto *card = overlay->findChild<DeskModalCard *>(u"reading-voice-sheet"_s);
    ASSERT_NE(card, nullptr);
    // The width is fixed and the height follows the window: a root 800 high gives a card 720 high.
    EXPECT_EQ(card->cardSize(), QSizeF(600, 0.9 * root->height()));
    EXPECT_EQ(card->size(), card->sizeHint()) << "not shrunk to its content";

    auto *all = overlay->findChild<QWidget *>(u"reading-voice-settings"_s);
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    // Checked straight after the click with no events drained, so the closing must begin within
    // the click itself.
    EXPECT_TRUE(overlay->isClosing());
    EXPECT_EQ(opened, SettingsSection::voice);
    // The task is held while the sheet is open and collected only after it has been told to close.
    resultOf(std::move(showing));
}

// Covers the close button inside the real overlay, where a click must start the overlay's closing.
TEST_F(ReadingVoicePanelTest, TheCloseButtonClosesTheSheet)
{
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}));
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    auto showing = showReadingVoiceSheet(root.get(), session);
    DeskModalOverlay *overlay = openModal();
    ASSERT_NE(overlay, nullptr);
    auto *close = overlay->findChild<QWidget *>(u"reading-voice-close"_s);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(overlay->isClosing());
    resultOf(std::move(showing));
}

} // namespace
