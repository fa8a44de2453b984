/*
 * Exercises the voice lock controls on a real core, with a fake host and pack store and a clock
 * the tests move by hand. The controls find theme, language and engine through the root widget, so
 * they are created under it, and the core has to be registered before them. Tests mostly set the
 * status through a fixture member and call refresh() on the core to make the controls look again.
 * Taps and enrolment run as tasks, so their effects are waited for.
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/lifecycle_fakes.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_glyph.h"
#include "kestrovale/voice_lock/veziz_avor_help.h"
#include "kestrovale/voice_lock/veziz_avor_lines.h"
#include "kestrovale/voice_lock/veziz_avor_pulse.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"
#include "kestrovale/voice_lock/veziz_avor_switching.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Owns the window, the engine and everything the controls look up. No core is made by default,
// since its absence is a case of its own; tests that need one call makeCore() before they build a
// control.
class VezizAvorControls : public TestFixture
{
protected:
    VezizAvorControls()
    {
        // Installed before any control exists, because controls read their colours and texts while
        // being built.
        DeskThemeScope::install(root.get(), DeskColors::light());
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->resize(900, 600);
        root->show();
    }

    ~VezizAvorControls() override
    {
        // Reduced motion is a setting shared by the whole process and would carry over into the
        // next test.
        KestrovaleMotion::setReduced(false);
        // The settings write through in background jobs: let them end.
        for (int round = 0; round < 3; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
        // The controls go before the core and the engine, the engine before its window.
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        // The engine's services hold a share as well, so letting go of the fixture's pointer would
        // not end the core; it is told to stop while its manager still exists. Tests without a
        // core skip this.
        if (core)
            core->dispose();
        core.reset();
        if (manager)
            store->finish(u"tessmere"_s, {});
        manager.reset();
        engine.reset();
        root.reset();
    }

    // Registers the core with the engine, where vezizAvorCoreOf() finds it from any widget under
    // the root.
    void makeCore()
    {
        store->packs[u"tessmere"_s] = LifecyclePackStore::Pack{true, u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        core = DesktopVezizAvor::create(*engine, *manager, settings, folder.path(),
                                        [](const std::optional<VoiceFocusSetup> &) {});
        engine->services().add(core);
    }

    /// Keeps a sample of 4 s, as an enrolment would.
    void enrol()
    {
        // The ASSERT macros return from the function they stand in, so they need a helper that
        // returns nothing.
        const Result<QString, FileError> draft = resultOf(core->startDraft());
        ASSERT_TRUE(draft);
        QFile file(*draft);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 128000 bytes for 4 s make 32000 bytes a second.
        file.write(wavOf({QByteArray(128000, '\x20')}));
        file.close();
        ASSERT_TRUE(resultOf(core->keep(*draft)));
        ASSERT_TRUE(core->enrolled());
    }

    // Overlays that are closing can still be children of the root for a while, so they are passed
    // over; null means no open card.
    DeskModalOverlay *openModal() const
    {
        // The layer has no meta-object of its own: found by its type.
        for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child); overlay && !overlay->isClosing())
                return overlay;
        return nullptr;
    }

    // The callbacks read fixture members at the time of the call, so a test changes shown or
    // pausedName and has the same glyph look again. The root owns the glyph.
    VezizAvorGlyph *glyph(bool compact = true)
    {
        return new VezizAvorGlyph({.status = [this] { return shown; },
                                   .pausedPackName = [this] { return pausedName; },
                                   .openPackChoice = [this] { ++packChoices; },
                                   .compact = compact},
                                  root.get());
    }

    // Serves the engine as both clock and timers, so one advance() moves the time and fires the
    // frames due in it. The host, folder, root and clock are declared before the engine because
    // its initialiser uses them.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    FakeHost host;
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    std::unique_ptr<AppEngine> engine = std::make_unique<AppEngine>(
        EngineInit{.endpoint = host.engineEnd(), .window = root.get()}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)}),
        AppEngineSettings{.clock = clock, .timers = clock});
    std::shared_ptr<DesktopVoiceSettings> settings = std::make_shared<DesktopVoiceSettings>(
        engine->preferences());
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> core;
    VoiceFocusStatus shown = VoiceFocusStatus::off;
    std::optional<QString> pausedName;
    int packChoices = 0;
};

TEST_F(VezizAvorControls, SwitchingOnWithoutAVoiceOpensTheEnrolmentCardAndCancellingLeavesItOff)
{
    makeCore();
    // The task is held while it is still waiting for the card, so the test can act in between and
    // read the result afterwards.
    auto switching = setVezizAvor(root.get(), true);
    ASSERT_TRUE(waitUntil([&] { return openModal() != nullptr; })) << "the enrolment card opens";
    EXPECT_FALSE(core->enabled()) << "not before a voice is kept";
    // Closing with an empty value counts as no voice kept, which ends the waiting task with false.
    openModal()->closeWith(std::any());
    EXPECT_FALSE(resultOf(std::move(switching)));
    EXPECT_FALSE(core->enabled());
    EXPECT_FALSE(settings->vezizAvor());
}

TEST_F(VezizAvorControls, WithAKeptVoiceItSwitchesAtOnce)
{
    makeCore();
    enrol();
    // The voice is there already, so the task goes straight to the switch without opening a card.
    EXPECT_TRUE(resultOf(setVezizAvor(root.get(), true)));
    EXPECT_TRUE(core->enabled());
    EXPECT_EQ(openModal(), nullptr) << "no card for a voice already kept";
    EXPECT_TRUE(resultOf(setVezizAvor(root.get(), false)));
    EXPECT_FALSE(core->enabled());
}

TEST_F(VezizAvorControls, WithoutACoreNothingSwitchesAndNothingTakesRoom)
{
    // False in both directions: with no core even switching off has nothing to act on.
    EXPECT_FALSE(resultOf(setVezizAvor(root.get(), true)));
    EXPECT_FALSE(resultOf(setVezizAvor(root.get(), false)));
    // An off status would lead to enrolment if there were a core; here the task ends before a card
    // can open.
    onVezizAvorTapped(root.get(), VoiceFocusStatus::off, [] {});
    drainEvents();
    EXPECT_EQ(openModal(), nullptr);

    // A column and a bar with the controls are as large as they are without them.
    auto *column = new QWidget(root.get());
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(new QLabel(u"above"_s));
    auto *row = new VezizAvorRow({}, column);
    columnLayout->addWidget(row);
    columnLayout->addWidget(new QLabel(u"below"_s));
    auto *bare = new QWidget(root.get());
    auto *bareLayout = new QVBoxLayout(bare);
    bareLayout->setSpacing(12);
    bareLayout->addWidget(new QLabel(u"above"_s));
    bareLayout->addWidget(new QLabel(u"below"_s));
    // A row that still counted as an item would add at least one spacing of 12 to the height, even
    // at zero size.
    EXPECT_EQ(column->sizeHint(), bare->sizeHint());

    auto *bar = new QWidget(root.get());
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(8);
    barLayout->addWidget(new QLabel(u"left"_s));
    // Suspended is a status that shows a badge when a core exists, so the glyph has something to
    // show and must still take no room.
    auto *shownGlyph = new VezizAvorGlyph({.status = [] { return VoiceFocusStatus::suspended; }}, bar);
    barLayout->addWidget(shownGlyph);
    barLayout->addWidget(new QLabel(u"right"_s));
    auto *bareBar = new QWidget(root.get());
    auto *bareBarLayout = new QHBoxLayout(bareBar);
    bareBarLayout->setSpacing(8);
    bareBarLayout->addWidget(new QLabel(u"left"_s));
    bareBarLayout->addWidget(new QLabel(u"right"_s));
    EXPECT_EQ(bar->sizeHint(), bareBar->sizeHint());

    EXPECT_EQ(row->core(), nullptr);
    EXPECT_EQ(shownGlyph->core(), nullptr);
    EXPECT_TRUE(row->isHidden());
    EXPECT_TRUE(shownGlyph->isHidden());
    // The constructor returns before building the parts, so the lookup by name finds nothing.
    EXPECT_EQ(row->part(u"voice-lock-toggle"_s), nullptr);
}

// What the glyph should look like for one status. The button is on for the status on alone, the
// badge belongs to suspended, and the pulse to the two turning statuses.
struct GlyphCase {
    const char *name;
    VoiceFocusStatus status;
    const char *icon;
    bool switchedOn;
    bool badge;
    bool pulse;
};

class VezizAvorGlyphLooks : public VezizAvorControls, public ::testing::WithParamInterface<GlyphCase>
{};

TEST_P(VezizAvorGlyphLooks, ShowTheBadgeOnlyWhenPausedAndPulseOnlyWhileTurning)
{
    const GlyphCase &row = GetParam();
    makeCore();
    // Set before the glyph is built, so its first look is checked without any notification from
    // the core.
    shown = row.status;
    // Given for each status, but vezizAvorLine() uses it for suspended alone; elsewhere the name
    // must not turn up in the label.
    pausedName = u"Whisper Small"_s;
    VezizAvorGlyph *shownGlyph = glyph();
    ASSERT_TRUE(shownGlyph->core());
    EXPECT_EQ(shownGlyph->size(), QSize(34, 34));
    EXPECT_EQ(shownGlyph->button()->icon(), QString::fromUtf8(row.icon));
    EXPECT_EQ(shownGlyph->button()->options().on, row.switchedOn);
    // Asks whether the badge would show if the glyph did, so the answer does not depend on the
    // glyph itself being on screen.
    EXPECT_EQ(shownGlyph->badge()->isVisibleTo(shownGlyph), row.badge);
    // A click on the badge has to pass through to the button beneath it.
    EXPECT_TRUE(shownGlyph->badge()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(shownGlyph->pulse()->isActive(), row.pulse);
    // Motion is not reduced here, so an active pulse is also a swinging one; the two part in the
    // reduced motion test.
    EXPECT_EQ(shownGlyph->pulse()->isSwinging(), row.pulse);
    EXPECT_EQ(shownGlyph->button()->accessibleName(),
              vezizAvorSpokenLabel(l10n::l10n(root.get()), row.status, pausedName));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, VezizAvorGlyphLooks, ::testing::Values(
    GlyphCase{"off", VoiceFocusStatus::off, "vezizAvor", false, false, false},
    GlyphCase{"on", VoiceFocusStatus::on, "vezizAvor", true, false, false},
    GlyphCase{"turning on", VoiceFocusStatus::turningOn, "vezizAvor", false, false, true},
    GlyphCase{"turning off", VoiceFocusStatus::turningOff, "vezizAvor", false, false, true},
    GlyphCase{"needs a pack", VoiceFocusStatus::needsPack, "vezizAvorOff", false, false, false},
    GlyphCase{"suspended", VoiceFocusStatus::suspended, "vezizAvor", false, true, false},
    GlyphCase{"unavailable", VoiceFocusStatus::unavailable, "vezizAvorOff", false, false, false}),
    kestrovale::testing::RowName());
// clang-format on

TEST_F(VezizAvorControls, TheGlyphLooksAgainWhenTheCoreNotifies)
{
    makeCore();
    VezizAvorGlyph *shownGlyph = glyph();
    EXPECT_FALSE(shownGlyph->badge()->isVisibleTo(shownGlyph));
    shown = VoiceFocusStatus::suspended;
    // Changing the member tells nobody. The core's notification is what makes the glyph ask its
    // callback again.
    core->refresh();
    EXPECT_EQ(shownGlyph->shownStatus(), VoiceFocusStatus::suspended);
    EXPECT_TRUE(shownGlyph->badge()->isVisibleTo(shownGlyph));
    shown = VoiceFocusStatus::turningOff;
    core->refresh();
    EXPECT_FALSE(shownGlyph->badge()->isVisibleTo(shownGlyph));
    EXPECT_TRUE(shownGlyph->pulse()->isActive());
}

TEST_F(VezizAvorControls, TheGlyphTellsScreenReadersWhetherVoiceLockIsOn)
{
    makeCore();
    enrol();
    VezizAvorGlyph *shownGlyph = glyph();
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(shownGlyph->button());
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->state().checkable);
    EXPECT_FALSE(button->state().checked);
    // The status callback still returns off, so the checked state must come from the core. No
    // refresh() is called: setEnabled() has to notify by itself.
    core->setEnabled(true);
    EXPECT_TRUE(button->state().checked);
}

TEST_F(VezizAvorControls, ThePulseSwingsOnTheEnginesTimersAndRestsWhenDone)
{
    makeCore();
    shown = VoiceFocusStatus::turningOn;
    VezizAvorPulse *pulse = glyph()->pulse();
    // The swing starts at full opacity and changes with the first frame.
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    clock->advance(std::chrono::milliseconds(304));
    // 1 - 0.55 × 304 / 600 is about 0.721. The tight tolerance needs a frame falling exactly at
    // 304 ms.
    EXPECT_NEAR(pulse->opacity(), 1.0 - 0.55 * 304.0 / 600.0, 1e-9) << "half way down";
    clock->advance(std::chrono::milliseconds(296));
    // 304 + 296 = 600 ms. The opacity dates from the last frame, which may have come shortly
    // before, hence the wider tolerance here and at the top.
    EXPECT_NEAR(pulse->opacity(), VezizAvorPulse::lowOpacity, 0.02) << "at the bottom after 600 ms";
    clock->advance(std::chrono::milliseconds(592));
    EXPECT_NEAR(pulse->opacity(), 1.0, 0.02) << "back up after 1200 ms";
    clock->advance(std::chrono::milliseconds(296));
    // 1488 ms in all is 288 ms into the second round, which gives 1 - 0.55 × 288 / 600 = 0.736.
    EXPECT_LT(pulse->opacity(), 0.8) << "and on again";

    shown = VoiceFocusStatus::on;
    core->refresh();
    EXPECT_FALSE(pulse->isSwinging());
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    // Both the opacity and the number of timers must stay put while time moves on, which shows the
    // frame timer was cancelled and not merely ignored.
    const int pending = clock->pendingTimerCount();
    clock->advance(std::chrono::milliseconds(100));
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    EXPECT_EQ(clock->pendingTimerCount(), pending);
}

TEST_F(VezizAvorControls, UnderReducedMotionThePulseHoldsAtSixTenths)
{
    makeCore();
    // Set before the glyph is built, so the pulse goes to its held opacity without ever starting a
    // swing.
    KestrovaleMotion::setReduced(true);
    shown = VoiceFocusStatus::turningOff;
    VezizAvorPulse *pulse = glyph()->pulse();
    EXPECT_DOUBLE_EQ(pulse->opacity(), VezizAvorPulse::reducedOpacity);
    EXPECT_FALSE(pulse->isSwinging());
    clock->advance(std::chrono::milliseconds(400));
    EXPECT_DOUBLE_EQ(pulse->opacity(), VezizAvorPulse::reducedOpacity);

    // The pulse listens for this change itself, so no refresh() of the core is needed for it to
    // start.
    KestrovaleMotion::setReduced(false);
    EXPECT_TRUE(pulse->isSwinging()) << "motion allowed again: it swings";
    clock->advance(std::chrono::milliseconds(304));
    // The swing begins anew from full opacity, so 304 ms brings it to about 0.721.
    EXPECT_LT(pulse->opacity(), 0.8);
    // Reducing motion in the middle of a swing cancels the frames and moves straight to the held
    // opacity.
    KestrovaleMotion::setReduced(true);
    EXPECT_DOUBLE_EQ(pulse->opacity(), VezizAvorPulse::reducedOpacity);

    shown = VoiceFocusStatus::on;
    core->refresh();
    // Full opacity although motion is still reduced, because evaluate() looks at the active flag
    // first.
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
}

// A status, the core's switch before and after a tap, and how often the pack choice opens. The
// switch changes in each case but the missing pack, where it stays on and the choice opens once.
struct TapCase {
    const char *name;
    VoiceFocusStatus status;
    bool enabledBefore;
    bool enabledAfter;
    int packChoices;
};

class VezizAvorTaps : public VezizAvorControls, public ::testing::WithParamInterface<TapCase>
{};

TEST_P(VezizAvorTaps, DoWhatTheStatusCallsFor)
{
    const TapCase &row = GetParam();
    makeCore();
    // With a voice kept, switching on needs no enrolment card, so no case may leave one open.
    enrol();
    // The core's switch and the status shown are set apart from each other, so each status can be
    // tried without bringing the core into it.
    core->setEnabled(row.enabledBefore);
    shown = row.status;
    VezizAvorGlyph *shownGlyph = glyph();
    QTest::mouseClick(shownGlyph->button(), Qt::LeftButton);
    // Switching on runs as a detached task and may land later. For the missing pack the condition
    // holds at once, so the events drained next give a wrong change the chance to appear before
    // the final checks.
    ASSERT_TRUE(waitUntil([&] { return core->enabled() == row.enabledAfter; }));
    drainEvents();
    EXPECT_EQ(core->enabled(), row.enabledAfter);
    EXPECT_EQ(packChoices, row.packChoices);
    EXPECT_EQ(openModal(), nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, VezizAvorTaps, ::testing::Values(
    TapCase{"off switches on", VoiceFocusStatus::off, false, true, 0},
    TapCase{"turning off switches on again", VoiceFocusStatus::turningOff, false, true, 0},
    TapCase{"on switches off", VoiceFocusStatus::on, true, false, 0},
    TapCase{"turning on switches off", VoiceFocusStatus::turningOn, true, false, 0},
    TapCase{"unavailable switches off", VoiceFocusStatus::unavailable, true, false, 0},
    TapCase{"suspended switches off", VoiceFocusStatus::suspended, true, false, 0},
    TapCase{"a missing pack opens the pack choice", VoiceFocusStatus::needsPack, true, true, 1}),
    kestrovale::testing::RowName());
// clang-format on

TEST_F(VezizAvorControls, TheRowShowsTheCoreAndSwitchesIt)
{
    makeCore();
    enrol();
    // No status callback is given, so this row shows the core's own status.
    auto *row = new VezizAvorRow({.offersDelete = true}, root.get());
    ASSERT_TRUE(row->core());
    auto *toggle = qobject_cast<DeskToggle *>(row->part(u"voice-lock-toggle"_s));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->value());
    EXPECT_EQ(row->shownStatus(), VoiceFocusStatus::off);
    EXPECT_TRUE(row->part(u"voice-lock-line"_s)->isHidden());
    // Needs both the offer in the settings and the voice kept by enrol().
    EXPECT_TRUE(row->part(u"voice-lock-delete"_s)->isVisibleTo(row)) << "offered, with a voice kept";

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return core->enabled(); }));
    // The core's changed signal has run refresh() by now, so the toggle shows what the core holds.
    EXPECT_TRUE(toggle->value()) << "the row follows the core";
    // Which status follows depends on how far the model has come, so the check is just that it is
    // no longer off.
    EXPECT_NE(row->shownStatus(), VoiceFocusStatus::off);

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !core->enabled(); }));
    EXPECT_FALSE(toggle->value());
}

TEST_F(VezizAvorControls, TheRowsLineWarnsForAFailureAndAPause)
{
    makeCore();
    shown = VoiceFocusStatus::unavailable;
    // Built with the default of no delete button, and with a status taken from the fixture so it
    // can change under the same row.
    auto *row = new VezizAvorRow(
        {.status = [this] { return shown; }, .pausedPackName = [this] { return pausedName; }}, root.get());
    auto *line = qobject_cast<QLabel *>(row->part(u"voice-lock-line"_s));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), l10n::l10n(root.get()).voiceFocusFailed());
    // Read from the label's palette, where the ink set by restyle() ends up.
    const QRgb warning = line->palette().color(QPalette::WindowText).rgba();
    EXPECT_EQ(warning, desk(root.get()).ink(VezizAvorRow::warningColor));
    EXPECT_TRUE(row->part(u"voice-lock-delete"_s)->isHidden()) << "not offered here";

    shown = VoiceFocusStatus::needsPack;
    core->refresh();
    EXPECT_EQ(line->text(), l10n::l10n(root.get()).voiceFocusNeedsPack());
    // A needed pack is something to do and not a failure, so the line goes back from the warning
    // ink to the quiet text colour.
    EXPECT_EQ(line->palette().color(QPalette::WindowText).rgba(), desk(root.get()).text3);
    // findChild() looks among direct children before going deeper, so this is the row's own icon
    // and not one inside a button.
    EXPECT_EQ(qobject_cast<DeskIcon *>(row->findChild<DeskIcon *>())->name(), u"vezizAvorOff"_s);

    shown = VoiceFocusStatus::on;
    core->refresh();
    // The on status has no line, so the label is hidden and not left standing with old text.
    EXPECT_TRUE(line->isHidden());
}

TEST_F(VezizAvorControls, TheHelpButtonOpensTheHelpCardAndItsButtonClosesIt)
{
    makeCore();
    auto *row = new VezizAvorRow({}, root.get());
    QTest::mouseClick(row->part(u"voice-lock-help"_s), Qt::LeftButton);
    // Looked for without waiting: the help card opens within the click, unlike the enrolment card,
    // which comes from a task.
    DeskModalOverlay *overlay = openModal();
    ASSERT_TRUE(overlay);
    QWidget *card = overlay->findChild<QWidget *>(u"voice-lock-help-card"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 420);
    QWidget *done = card->findChild<QWidget *>(u"voice-lock-help-done"_s);
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    // The overlay still exists right after the click, so its closing flag is checked and not its
    // absence.
    EXPECT_TRUE(overlay->isClosing());
}

} // namespace
