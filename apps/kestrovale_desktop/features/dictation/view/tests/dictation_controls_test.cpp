/*
 * Checks the small dictation controls on real widgets, created under the fixture's `root` and
 * shown before they are measured. The tests read what a control reports, such as its colour, text,
 * animation state or extra selections, and do not compare pictures. Timed behaviour is driven by
 * moving `clock` forward by hand, so a quarter of a second or a level period passes without
 * waiting. Tests with several cases run through a table of rows.
 */
#include "dictation_view_fixture.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/dictation_view/dictation_banner.h"
#include "kestrovale/dictation_view/dictation_elapsed.h"
#include "kestrovale/dictation_view/dictation_mic_button.h"
#include "kestrovale/dictation_view/dictation_pill.h"
#include "kestrovale/dictation_view/dictation_transcript.h"
#include "kestrovale/speech/level_history.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEasingCurve>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QVariantAnimation>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class DictationControlsTest : public DictationViewTest
{
protected:
    // Gives back the pointer it was given, so a control can be made and shown in one expression.
    // The events are drained so that what showing sets off has been handled before the test
    // measures anything.
    template <typename T>
    T *shown(T *widget)
    {
        widget->show();
        drainEvents();
        return widget;
    }
};

TEST_F(DictationControlsTest, TheMicButtonIsRedWhileRecordingAndTheAccentOtherwise)
{
    auto *mic = shown(new DictationMicButton(root.get()));
    EXPECT_EQ(mic->size(), QSize(84, 84));
    EXPECT_EQ(mic->color(), desk(root.get()).accent);
    mic->setRecording(true);
    // The red is written out as a number while the accent is read from the theme, so a new accent
    // keeps this test valid and a new red does not.
    EXPECT_EQ(mic->color(), 0xFFFF453AU);
    mic->setRecording(false);
    EXPECT_EQ(mic->color(), desk(root.get()).accent);
}

TEST_F(DictationControlsTest, TheProgressRingSpinsAtZeroAndReadsItsPercentage)
{
    // No progress and zero progress are different states: the first has no ring value at all, the
    // second spins and reads 0%. 0.125 is exact in binary and gives exactly 12.5, so it truly
    // tests the rounding; rounding to even would read 12%.
    const struct {
        const char *name;
        std::optional<double> progress;
        bool spins;
        QString value;
    } rows[] = {
        {"no preparation", std::nullopt, false, u""_s},
        {"nothing measured yet", 0.0, true, u"Preparing… 0%"_s},
        {"under way", 0.4, false, u"Preparing… 40%"_s},
        {"a half rounds away from zero", 0.125, false, u"Preparing… 13%"_s},
        {"done", 1.0, false, u"Preparing… 100%"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *mic = shown(new DictationMicButton(root.get()));
        mic->setLabel(u"Start recording"_s);
        mic->setProgress(row.progress);
        EXPECT_EQ(mic->ringSpins(), row.spins);
        EXPECT_EQ(mic->accessibleValue(), row.value);
        // The null check lets a button that has no spin animation count as one that is not
        // spinning.
        EXPECT_EQ(mic->spin() && mic->spin()->state() == QAbstractAnimation::Running, row.spins);
        // Each row gets a new button, so the progress of one row cannot help the next one pass.
        delete mic;
    }
}

TEST_F(DictationControlsTest, TheLevelRingFollowsTheNewestLevelWhileListening)
{
    LevelHistory levels(clock);
    auto *mic = shown(new DictationMicButton(root.get()));
    mic->setLevels(&levels);
    mic->setListening(true);
    EXPECT_FALSE(mic->levelRingDiameter()) << "no level yet";

    levels.start();
    levels.add(0.5);
    // One period on the clock makes one entry in the history, and the button reads its ring from
    // that entry.
    clock->advance(LevelHistory::period);
    ASSERT_EQ(levels.levels().size(), 1);
    ASSERT_TRUE(mic->levelRingDiameter());
    // At level 0.5 the ring is 64 + 9 = 73 wide and its strength is 0.35 + 0.2 = 0.55.
    EXPECT_DOUBLE_EQ(*mic->levelRingDiameter(), 64 + 18 * 0.5);
    EXPECT_DOUBLE_EQ(*mic->levelRingStrength(), 0.35 + 0.4 * 0.5);

    levels.add(1.0);
    clock->advance(LevelHistory::period);
    // A full level gives 64 + 18 = 82, which still fits within the button's 84.
    EXPECT_DOUBLE_EQ(*mic->levelRingDiameter(), 82);

    mic->setListening(false);
    EXPECT_FALSE(mic->levelRingDiameter()) << "only while listening";
    levels.dispose();
}

TEST_F(DictationControlsTest, ThePulseRunsWhileListeningAndRestsAtZeroOtherwise)
{
    auto *mic = shown(new DictationMicButton(root.get()));
    EXPECT_FALSE(mic->pulseScale());
    mic->setListening(true);
    ASSERT_TRUE(mic->pulse());
    EXPECT_EQ(mic->pulse()->duration(), 2000);
    // A loop count of -1 means the animation repeats until it is stopped.
    EXPECT_EQ(mic->pulse()->loopCount(), -1);

    mic->pulse()->setCurrentTime(1000);
    // 1000 of 2000 ms is half a loop, which the curve turns into 1 - 0.5³ = 0.875. The scale is
    // then 1.2625 and the strength 0.125 × 0.55 = 0.06875, so the pulse is nearly at full size and
    // almost faded out.
    const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5);
    EXPECT_DOUBLE_EQ(*mic->pulseScale(), 1 + 0.3 * t);
    EXPECT_DOUBLE_EQ(*mic->pulseStrength(), (1 - t) * 0.55);

    mic->setListening(false);
    EXPECT_EQ(mic->pulse()->state(), QAbstractAnimation::Stopped);
    // Back at zero, so the next listening begins with a fresh pulse and not in the middle of one.
    EXPECT_EQ(mic->pulse()->currentTime(), 0);
    EXPECT_FALSE(mic->pulseScale());
}

TEST_F(DictationControlsTest, ReducedMotionStopsThePulseAndItComesBackAfterwards)
{
    auto *mic = shown(new DictationMicButton(root.get()));
    mic->setListening(true);
    KestrovaleMotion::setReduced(true);
    EXPECT_FALSE(mic->pulseScale());
    KestrovaleMotion::setReduced(false);
    EXPECT_TRUE(mic->pulseScale());

    // The first button met the setting while its pulse was running; this one starts listening when
    // it is already on. The two go different ways through the button, so both are tried.
    KestrovaleMotion::setReduced(true);
    auto *other = shown(new DictationMicButton(root.get()));
    other->setListening(true);
    EXPECT_FALSE(other->pulseScale()) << "listening under reduced motion starts no pulse";
    // The setting is static and belongs to no single button, so it is put back for the tests that
    // follow.
    KestrovaleMotion::setReduced(false);
}

TEST_F(DictationControlsTest, TheMicButtonTellsItsLabelAndShortcutAndRunsItsTap)
{
    auto *mic = shown(new DictationMicButton(root.get()));
    mic->setLabel(u"Start recording"_s);
    // The shortcut is part of the tooltip only; the accessible name is the bare label.
    EXPECT_EQ(mic->tooltipText(), u"Start recording · Shift+Ctrl+D"_s);
    ASSERT_TRUE(mic->tooltip());
    EXPECT_EQ(mic->tooltip()->message(), mic->tooltipText());
    EXPECT_EQ(mic->accessibleName(), u"Start recording"_s);

    // This click comes before any tap handler is set and must simply do nothing. The count below
    // is 1 because only the second click has a handler to run.
    QTest::mouseClick(mic, Qt::LeftButton);
    int taps = 0;
    mic->setOnTap([&] { ++taps; });
    QTest::mouseClick(mic, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    mic->setLabel(u"Stop recording"_s);
    // The tooltip made for the first label must follow the new one, without the pointer leaving
    // the button.
    EXPECT_EQ(mic->tooltip()->message(), u"Stop recording · Shift+Ctrl+D"_s);
}

TEST_F(DictationControlsTest, TheClockReadsMinutesAndTwoDigitSeconds)
{
    // Less than a whole second shows nothing, and parts of a second are cut off, not rounded:
    // 999,999 µs is still empty. Minutes run on past the hour, so 2 h 5 s, which is 7205 s, reads
    // 120:05.
    const struct {
        std::chrono::microseconds elapsed;
        QString text;
    } rows[] = {
        {0us, u""_s},           {999'999us, u""_s},        {1s, u"0:01"_s},           {7s, u"0:07"_s},
        {61s, u"1:01"_s},       {12min + 30s, u"12:30"_s}, {59min + 59s, u"59:59"_s}, {1h, u"60:00"_s},
        {2h + 5s, u"120:05"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(dictationElapsedText(row.elapsed), row.text) << row.elapsed.count();
}

TEST_F(DictationControlsTest, TheClockRepaintsEveryQuarterSecondOnlyWhileListening)
{
    std::chrono::microseconds listened = 0us;
    auto *clockView = shown(new DictationElapsed([&] { return listened; }, TextStyle{}, clock, root.get()));
    EXPECT_EQ(clockView->text(), u""_s);

    clockView->setListening(true);
    // The widget reads this variable through its callback, so a new value shows only when the
    // widget asks again. The steps of 249 ms and 1 ms meet the limit from both sides.
    listened = 1s;
    clock->advance(249ms);
    EXPECT_EQ(clockView->text(), u""_s) << "not read again before 250 ms";
    clock->advance(1ms);
    EXPECT_EQ(clockView->text(), u"0:01"_s);

    listened = 61s;
    // Ending the listening reads the time once more, at once. The clock has not moved since 0:01
    // was shown, so 1:01 can only come from that reading.
    clockView->setListening(false);
    EXPECT_EQ(clockView->text(), u"1:01"_s) << "the time when listening ended";
    listened = 75s;
    clock->advance(10s);
    EXPECT_EQ(clockView->text(), u"1:01"_s) << "the timer is cancelled";
    delete clockView;
    // Runs the clock on after the widget is gone, which would show up a timer that still called
    // into it.
    clock->advance(10s);
}

TEST_F(DictationControlsTest, OnlyATailWithinTheTextIsDrawnMuted)
{
    // The text has 11 characters and the end of a span is exclusive, so {6, 11} reaches the last
    // letter and {6, 12} is one too far. A span that does not fit is left undrawn as a whole, not
    // cut to size.
    const struct {
        const char *name;
        std::optional<TextSpan> tail;
        bool drawn;
    } rows[] = {
        {"none", std::nullopt, false},
        {"inside", TextSpan{6, 11}, true},
        {"the whole text", TextSpan{0, 11}, true},
        {"end beyond the text", TextSpan{6, 12}, false},
        {"empty", TextSpan{6, 6}, false},
        {"start after end", TextSpan{8, 6}, false},
        {"negative start", TextSpan{-1, 4}, false},
    };
    // One field serves all the rows, so the rows without a mark that follow the drawn ones also
    // prove that the old mark is taken away.
    auto *field = shown(new DictationTranscript(root.get()));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        field->show(u"hello world"_s, {11, 11}, row.tail);
        const QList<QTextEdit::ExtraSelection> marks = field->extraSelections();
        ASSERT_EQ(marks.size(), row.drawn ? 1 : 0);
        EXPECT_EQ(field->drawnTail().has_value(), row.drawn);
        if (row.drawn) {
            EXPECT_EQ(marks[0].cursor.selectionStart(), row.tail->start);
            EXPECT_EQ(marks[0].cursor.selectionEnd(), row.tail->end);
            EXPECT_EQ(marks[0].format.foreground().color().rgba(),
                      field->palette().color(QPalette::PlaceholderText).rgba());
        }
    }
}

TEST_F(DictationControlsTest, ShowingTellsTheListenersOnceAndOnlyWhenSomethingChanged)
{
    auto *field = shown(new DictationTranscript(root.get()));
    QSignalSpy shownSpy(field, &DictationTranscript::shown);

    field->show(u"one two"_s, {7, 7}, TextSpan{4, 7});
    EXPECT_EQ(shownSpy.count(), 1);
    EXPECT_EQ(field->text(), u"one two"_s);
    EXPECT_EQ(field->selection(), (TextSpan{7, 7}));

    // The same call as before, so `show` finds text, selection and tail unchanged and stays
    // silent.
    field->show(u"one two"_s, {7, 7}, TextSpan{4, 7});
    EXPECT_EQ(shownSpy.count(), 1) << "nothing new";

    field->show(u"one two"_s, {7, 7}, std::nullopt);
    EXPECT_EQ(shownSpy.count(), 2) << "the tail alone changed";
    EXPECT_TRUE(field->extraSelections().isEmpty());

    field->show(u"one two"_s, {0, 3}, std::nullopt);
    EXPECT_EQ(shownSpy.count(), 3) << "the selection changed";
    EXPECT_EQ(field->textCursor().selectedText(), u"one"_s);

    // Text, selection and tail all change here, yet the count rises by only one. The selection's
    // end of 50 is brought down to 3, the length of the new text.
    field->show(u"one"_s, {2, 50}, TextSpan{0, 3});
    EXPECT_EQ(shownSpy.count(), 4);
    EXPECT_EQ(field->selection(), (TextSpan{2, 3})) << "clamped to the text";
    EXPECT_TRUE(field->drawnTail());
}

TEST_F(DictationControlsTest, TheFieldKeepsEveryCharacterOfItsText)
{
    // French sets a narrow or a plain non-breaking space before its marks;
    // the editor's plain text would turn them into spaces.
    const QString text = u"Bonjour\u00A0! Ça va\u202F?\nOui\u2028non"_s;
    auto *field = shown(new DictationTranscript(root.get()));
    QSignalSpy shownSpy(field, &DictationTranscript::shown);
    field->show(text, {3, 3});
    EXPECT_EQ(field->text(), text);
    // The first call counts for the text and this one for the new tail. The third is the real
    // test: it adds nothing only if the text read back equals the text given, special spaces and
    // line separator included.
    field->show(text, {3, 3}, TextSpan{0, 7});
    field->show(text, {3, 3}, TextSpan{0, 7});
    EXPECT_EQ(shownSpy.count(), 2) << "the same text again is nothing new";
    EXPECT_EQ(field->selection(), (TextSpan{3, 3}));
}

TEST_F(DictationControlsTest, TheFieldsLinesStandHalfALineApartAndClicksLandOnThem)
{
    auto *field = shown(new DictationTranscript(root.get()));
    // Narrow enough to wrap the first paragraph; the check on the line count stops the test if a
    // font ever makes it fit on one line.
    field->resize(240, 400);
    // A paragraph that wraps, then a short one: spacing holds within a
    // paragraph and between paragraphs.
    field->show(u"one two three four five six seven eight nine ten eleven twelve\nend"_s, {0, 0});
    QApplication::processEvents();
    const QTextBlock first = field->document()->firstBlock();
    QAbstractTextDocumentLayout *layout = field->document()->documentLayout();
    ASSERT_GE(first.layout()->lineCount(), 2) << "the first paragraph wraps";
    // The layout moves lines without making them taller, so this is still the natural height. Both
    // lines are pushed down by the same half of the extra space, which therefore drops out of the
    // step between them.
    const qreal lineHeight = first.layout()->lineAt(0).height();
    const qreal step = first.layout()->lineAt(1).y() - first.layout()->lineAt(0).y();
    EXPECT_DOUBLE_EQ(step, lineHeight * DictationTranscript::lineHeight);
    const QRectF bounds = layout->blockBoundingRect(first);
    EXPECT_DOUBLE_EQ(layout->blockBoundingRect(first).height(), bounds.height())
        << "asking again moves nothing";
    // Holds because another paragraph follows: the document margin is added to the height of the
    // last one only.
    EXPECT_DOUBLE_EQ(bounds.height(), first.layout()->lineCount() * step);

    // The caret is drawn on the spaced second paragraph and a click there lands in it.
    const QRect firstCaret = field->cursorRect(QTextCursor(first));
    const QRect secondCaret = field->cursorRect(QTextCursor(first.next()));
    // Caret rectangles are in whole pixels while the bounds are fractional, hence the tolerance of
    // one pixel.
    EXPECT_NEAR(secondCaret.top() - firstCaret.top(), bounds.height(), 1.0);
    // Goes the other way round, from a point back to the text, so drawing and hit testing must
    // agree on the spaced positions.
    EXPECT_EQ(field->cursorForPosition(secondCaret.center()).block().blockNumber(), 1);
}

TEST_F(DictationControlsTest, ADisabledPillIgnoresTaps)
{
    const struct {
        const char *name;
        bool enabled;
        int taps;
    } rows[] = {{"enabled", true, 1}, {"disabled", false, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int taps = 0;
        auto *pill = shown(new DictationPill(
            {.label = u"Language"_s,
             .value = u"English"_s,
             .icon = u"globe"_s,
             .shortText = u"English"_s,
             .enabled = row.enabled},
            [&] { ++taps; }, root.get()));
        // No layout places the pill here, so it is given its size by hand before it is clicked.
        pill->resize(pill->sizeHint());
        QTest::mouseClick(pill, Qt::LeftButton);
        pill->press();
        // The pill is tried twice, by mouse and by `press`, so an enabled one counts 2 and a
        // disabled one 0 in both ways.
        EXPECT_EQ(taps, 2 * row.taps);
        EXPECT_EQ(pill->isActive(), row.enabled);
        EXPECT_GE(pill->sizeHint().height(), 32);
        EXPECT_EQ(pill->tooltip()->message(), u"Language"_s);
        delete pill;
    }
}

TEST_F(DictationControlsTest, AnAccentPillTakesTheAccentsWashAndInk)
{
    const DeskColors &colors = desk(root.get());
    auto *pill = new DictationPill(
        {.label = u"Model"_s, .icon = u"waveform"_s, .shortText = u"Studio"_s, .accent = true}, [] {},
        root.get());
    // Away from where earlier clicks left the pointer: not hovered.
    pill->move(500, 400);
    shown(pill);
    EXPECT_EQ(pill->background(), colors.accentSoft());
    EXPECT_EQ(pill->ink(), colors.ink(colors.accent));
    // The content is replaced as a whole: leaving `accent` out puts it back to its default, and
    // the plain colours return.
    pill->setContent({.label = u"Model"_s, .icon = u"waveform"_s, .shortText = u"Studio"_s});
    EXPECT_EQ(pill->background(), colors.fill2);
    EXPECT_EQ(pill->ink(), colors.text);
}

TEST_F(DictationControlsTest, TheBannerOffersAReportAndARemedyOnlyWhenGiven)
{
    // All four combinations, so that neither button can depend on the other being there.
    const struct {
        const char *name;
        bool report;
        bool action;
    } rows[] = {{"message only", false, false},
                {"report", true, false},
                {"remedy", false, true},
                {"both", true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int reports = 0;
        int actions = 0;
        DictationBannerContent content{.icon = u"warn"_s, .message = u"Microphone access is off."_s};
        if (row.report)
            content.onReport = [&] { ++reports; };
        // Label, key and callback are given together; the key is the object name under which the
        // button is looked up below.
        if (row.action) {
            content.actionLabel = u"Open Settings"_s;
            content.actionKey = u"dictation-remedy"_s;
            content.onAction = [&] { ++actions; };
        }
        auto *banner = shown(new DictationBanner(std::move(content), root.get()));
        banner->resize(600, banner->sizeHint().height());
        drainEvents();
        auto *report = banner->findChild<DeskButton *>(u"dictation.report"_s);
        auto *action = banner->findChild<DeskButton *>(u"dictation-remedy"_s);
        // Asserted rather than expected, so a row with the wrong buttons ends here, before any of
        // them is used.
        ASSERT_EQ(report != nullptr, row.report);
        ASSERT_EQ(action != nullptr, row.action);
        if (report) {
            EXPECT_EQ(report->label(), u"Send report"_s);
            EXPECT_EQ(report->options().kind, DeskButtonKind::gray);
            QTest::mouseClick(report, Qt::LeftButton);
        }
        if (action) {
            EXPECT_EQ(action->label(), u"Open Settings"_s);
            EXPECT_EQ(action->options().kind, DeskButtonKind::tinted);
            QTest::mouseClick(action, Qt::LeftButton);
        }
        // Separate counters show that a click runs its own button's callback and not the other's.
        EXPECT_EQ(reports, row.report ? 1 : 0);
        EXPECT_EQ(actions, row.action ? 1 : 0);
        delete banner;
    }
}

} // namespace
