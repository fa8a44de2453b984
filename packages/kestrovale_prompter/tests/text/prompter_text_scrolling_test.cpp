/*
 * Drives a prompter text inside a window whose frames are stepped by hand, and checks how the text
 * chases the reader, jumps, drags and draws. Output builds window, clock and text; a test hands
 * the text new inputs, runs frames in virtual time, and then reads the scroll offset, the layout
 * or a rendered image. The inputs go in before the frames, because offset and layout move on as
 * frames pass. Several tests set two outputs side by side: mirrored and plain, scrolled piece by
 * piece and fresh, filled gap by gap and laid out whole.
 */
#include "kestrovale/prompter/prompter_text_scrolling.h"

#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"
#include "text/paragraph_painter.h"
#include "text/text_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::FakeFrameClock;
using testing::PaintCounter;
using testing::VirtualClock;
using testing::waitUntil;

// Forty paragraphs of 18 words, so paragraph p holds tokens 18 * p to 18 * p + 17. The token
// numbers in the tests rest on this: 200 lies in paragraph 11, 300 in paragraph 16. Only paragraph
// 6 carries a cue pill.
std::shared_ptr<const TokenizedScript> longScript()
{
    QList<testing::TestParagraph> paragraphs;
    for (int p = 0; p < 40; ++p) {
        paragraphs.append({u"The reader reads this line. Then another sentence follows it here. "
                           u"And a third one closes the paragraph."_s,
                           {},
                           false,
                           p == 6 ? std::optional<QString>(u"Breathe"_s) : std::nullopt});
    }
    return testing::scriptOf(paragraphs);
}

/// An output as a screen places it: the text in a mirror, on a window with
/// a frame clock in virtual time.
struct Output {
    // A null script stands for longScript(). The pixel numbers in the tests refer to the size of
    // 800 by 500 set here.
    explicit Output(PrompterTextInputs inputs = {}, bool mirrored = false)
    {
        window.resize(800, 500);
        window.setFont(testing::monospacedFont());
        clock = new FakeFrameClock(time, &window);
        if (!inputs.script)
            inputs.script = longScript();
        text = new PrompterText(std::move(inputs));
        window.addLayer(text);
        window.setMirrored(mirrored);
        window.show();
        // Delivers the events that showing the window has queued, so a test does not start with
        // them still pending.
        QApplication::processEvents();
    }
    // The scrolling is a child object of the text and is found by its type. The result is
    // dereferenced at once, so the text must have one.
    PrompterTextScrolling &scrolling() { return *text->findChild<PrompterTextScrolling *>(); }
    // Presses at the first y, moves through the rest and releases at the last, so the list needs
    // at least one value. {300, 290, 260, 240} presses at (200, 300), moves to (205, 290), (205,
    // 260) and (205, 240), and releases there.
    void drag(std::initializer_list<double> ys, double x = 200)
    {
        auto it = ys.begin();
        send(QEvent::MouseButtonPress, {x, *it});
        for (++it; it != ys.end(); ++it)
            send(QEvent::MouseMove, {x + 5, *it});
        send(QEvent::MouseButtonRelease, {x + 5, *(ys.end() - 1)});
    }
    // Hands the event straight to the text, in the text's own coordinates. sendEvent() returns
    // once it is handled, so an event on the stack is enough.
    void send(QEvent::Type type, QPointF at)
    {
        // In Qt a move names no button of its own, the held one showing in `buttons`; a release
        // names its button, which is then no longer held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, text->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(text, &event);
    }

    // Declared before the window and therefore destroyed after it: the clock is made with both.
    VirtualClock time;
    PrompterMirror window;
    FakeFrameClock *clock = nullptr;
    PrompterText *text = nullptr;
};

class PrompterTextScrollingTest : public ::testing::Test
{
protected:
    // Positions and line breaks depend on the font, so without it the tests are skipped instead of
    // failing on numbers.
    void SetUp() override
    {
        if (!testing::monospacedFontInstalled())
            GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    }
};

TEST_F(PrompterTextScrollingTest, TheShownTextHoldsItsWindowsClockAndChasesTheHead)
{
    Output output;
    EXPECT_TRUE(output.clock->isTicking());
    auto inputs = output.text->inputs();
    // Token 200 is far enough down that one frame's step can be told from a jump.
    inputs.lastToken = 200;
    output.text->setInputs(inputs);
    output.clock->runFrames(1);
    const double target = *output.scrolling().scroller().targetOffset();
    ASSERT_GT(target, 1000);
    // One frame at 60 Hz closes 5 % of the gap.
    EXPECT_NEAR(output.text->scrollOffset(), target * 3 * 0.016667, 1e-6);
    // Ten seconds at 60 Hz. If each frame leaves 95 % of the gap, 0.95 to the power of 600
    // remains, far below the 1.0 allowed.
    output.clock->runFrames(600);
    EXPECT_NEAR(output.text->scrollOffset(), target, 1.0);

    output.window.hide();
    EXPECT_FALSE(output.clock->isTicking());
}

TEST_F(PrompterTextScrollingTest, AtRestTheTextIsDrawnAgainOnlyWhileAParagraphInViewIsLive)
{
    PrompterTextInputs inputs{.lastToken = 10, .readingMode = ReadingMode::plain};
    Output output(inputs);
    // Brings the chase to its target, so that scrolling gives no more reason to paint.
    output.clock->runFrames(600);
    // What the layout between frames still places above the reading line
    // moves the text, which is drawn again for it: at rest means after it.
    ASSERT_TRUE(waitUntil([&] { return !output.text->isMakingImagesBetweenFrames(); }));
    PaintCounter counter;
    int &paints = counter.count;
    output.text->installEventFilter(&counter);
    QApplication::processEvents();
    // Paints queued from before have just been delivered and must not count.
    paints = 0;
    output.clock->runFrames(10);
    // QWidget::update() only schedules a paint, so the queue has to run before the count means
    // anything.
    QApplication::processEvents();
    EXPECT_EQ(paints, 0) << "on target, plain, no pills in view";

    // Scroll the paragraph with cue pills into view: its pills pulse.
    inputs = output.text->inputs();
    // 6 * 18 + 1 = 109 is the second word of paragraph 6, the one with the pill.
    inputs.lastToken = 6 * 18 + 1;
    output.text->setInputs(inputs);
    output.clock->runFrames(600);
    ASSERT_TRUE(output.text->hasLiveParagraphInView());
    QApplication::processEvents();
    paints = 0;
    output.clock->runFrames(3);
    QApplication::processEvents();
    // Updates asked for by several frames may be merged into one paint, so a single one is enough.
    EXPECT_GE(paints, 1);
}

// After its first frame the offset equals the target, instead of having gone a twentieth of the
// way as in a chase.
TEST_F(PrompterTextScrollingTest, AViewOpenedMidReadStartsAtTheReadersWord)
{
    Output output({.lastToken = 300});
    output.clock->runFrames(1);
    EXPECT_DOUBLE_EQ(output.text->scrollOffset(), *output.scrolling().scroller().targetOffset());
}

// The text lets go of the script it replaces, so the scrolling must not
// look at that one afterwards (it asks whether it was empty).
TEST_F(PrompterTextScrollingTest, AScriptGivenInPlaceOfAnotherJumpsToTheReadersWordOnlyAfterAnEmptyOne)
{
    for (const bool emptyBefore : {true, false}) {
        SCOPED_TRACE(emptyBefore ? "after an empty script" : "after a shown one");
        Output output({.script = emptyBefore ? testing::scriptOf({}) : longScript()});
        output.clock->runFrames(1);
        // Script and read position change in one call. One frame later the offset is on the target
        // after the empty script, and still short of it after a shown one.
        output.text->setInputs({.script = longScript(), .lastToken = 300});
        output.clock->runFrames(1);
        const double target = *output.scrolling().scroller().targetOffset();
        if (emptyBefore)
            EXPECT_DOUBLE_EQ(output.text->scrollOffset(), target);
        else
            EXPECT_LT(output.text->scrollOffset(), target) << "chases from where it was";
    }
}

TEST_F(PrompterTextScrollingTest, ADragOnMirroredTextMovesItTheSameWay)
{
    QList<double> moved;
    for (const bool mirrored : {false, true}) {
        Output output({.lastToken = 100}, mirrored);
        output.clock->runFrames(1);
        const double before = output.text->scrollOffset();
        // The pointer ends 60 higher than it began and takes the text along, so the offset grows
        // by 60. The flip is horizontal and leaves y alone.
        output.drag({300, 290, 260, 240});
        moved.append(output.text->scrollOffset() - before);
    }
    EXPECT_EQ(moved, (QList<double>{60, 60}));
}

TEST_F(PrompterTextScrollingTest, AScrubOnTheMainWindowSeeksTheSentenceStartAndADisplayNever)
{
    for (const bool display : {false, true}) {
        QList<int> seeks;
        int begun = 0;
        PrompterTextInputs inputs{.lastToken = 100, .limitChaseSpeed = display};
        // A display gets no callbacks, and its drag has to run through without them.
        if (!display) {
            inputs.onBeginScrub = [&] { ++begun; };
            inputs.onSeek = [&](int token) { seeks.append(token); };
        }
        Output output(inputs);
        output.clock->runFrames(1);
        // The text is pulled up by 150, so the word sought lies after token 100. Press, two moves
        // and release make one seek in all.
        output.drag({300, 250, 150});
        const auto &starts = output.text->layoutModel().sentenceStarts();
        if (display) {
            EXPECT_EQ(begun, 0);
            EXPECT_TRUE(seeks.isEmpty());
        } else {
            EXPECT_EQ(begun, 1);
            ASSERT_EQ(seeks.size(), 1);
            EXPECT_TRUE(starts.contains(seeks.front())) << seeks.front();
            EXPECT_GT(seeks.front(), 100);
        }
    }
}

TEST_F(PrompterTextScrollingTest, AMirroredRenderingIsTheHorizontalFlipOfThePlainOne)
{
    // Every kind of thing a frame draws: cue and reader pills, an optional
    // paragraph's bar, bold, words fading and the karaoke bar, at whole and
    // doubled pixel ratios.
    QList<testing::TestParagraph> paragraphs;
    // Eleven words a paragraph: token 40 is in paragraph 3, which has the cue, and token 46 in
    // paragraph 4, the optional one with bold.
    for (int p = 0; p < 12; ++p) {
        paragraphs.append({u"The reader reads this line. Then another sentence follows it here."_s,
                           p == 4 ? QList<ParagraphFormatRun>{{TextBits::bold, 4, 6}}
                                  : QList<ParagraphFormatRun>{},
                           false, p == 3 ? std::optional<QString>(u"Breathe"_s) : std::nullopt,
                           p == 5 ? std::optional<qint64>(2) : std::nullopt, p == 4});
    }
    const auto script = testing::scriptOf(paragraphs);
    for (const ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::karaoke,
                                   ReadingMode::bionic, ReadingMode::plain}) {
        for (const double ratio : {1.0, 2.0}) {
            QList<QImage> images;
            for (const bool mirrored : {false, true}) {
                Output output({.script = script, .lastToken = 40, .readingMode = mode}, mirrored);
                output.clock->runFrames(1);
                PrompterTextInputs later = output.text->inputs();
                later.lastToken = 46; // words passed a moment ago fade, the bar moves to the next line
                output.text->setInputs(later);
                // Six frames take about 100 ms, which catches the fades and the sliding bar on
                // their way.
                output.clock->runFrames(6);
                images.append(output.text->renderToImage(ratio));
            }
            // Exactly the plain frame, flipped.
            EXPECT_EQ(images[1], images[0].mirrored(true, false))
                << enumName(mode).toStdString() << " " << ratio;
            // A blank frame would equal its own flip, so the two must also differ.
            EXPECT_NE(images[1], images[0]);
        }
    }
}

TEST_F(PrompterTextScrollingTest, TextScrolledIntoViewPieceByPieceLooksAsIfDrawnAtOnce)
{
    // Large text keeps its paragraphs' images in bands made as they come
    // into view, each the way round the frame then was: scrolled in a little
    // at a time, with the mirror turned on and off on the way, the frame is
    // the one a fresh view draws there, or its flip.
    QList<testing::TestParagraph> paragraphs;
    for (int p = 0; p < 6; ++p) {
        paragraphs.append(
            {u"The reader reads this line. Then another sentence follows it here. And a third "
             u"one goes on, and a fourth, and a fifth, before the paragraph ends at last."_s,
             p == 2 ? QList<ParagraphFormatRun>{{TextBits::bold, 4, 6}} : QList<ParagraphFormatRun>{}, false,
             p == 1 ? std::optional<QString>(u"Breathe"_s) : std::nullopt, std::nullopt, p == 3});
    }
    const PrompterTextInputs inputs{.script = testing::scriptOf(paragraphs),
                                    .lastToken = 3,
                                    .readingMode = ReadingMode::plain};
    for (const double ratio : {1.0, 2.0}) {
        Output fresh(inputs); // made first: a window shown later lays the text out again
        Output scrolled(inputs);
        const ParagraphLayout &first = scrolled.text->layoutModel().paragraph(0);
        ASSERT_EQ(drawnFromGlyphImages(first, ratio), ratio > 1);
        if (ratio > 1) {
            ASSERT_GT(paragraphImageSize(first, ratio).height(), 256) << "more than a band";
        }
        double offset = 0;
        for (int step = 0; step < 16; ++step) {
            // Steps 4, 9 and 14 are mirrored, so bands made one way round are followed by frames
            // of the other.
            scrolled.window.setMirrored(step % 5 == 4);
            scrolled.text->setScrollOffset(offset += 37.5);
            // The image itself is thrown away; rendering it is what makes the bands that come into
            // view at this offset.
            scrolled.text->renderToImage(ratio);
        }
        // Sixteen steps of 37.5 end at 600, where the fresh view goes in one jump.
        fresh.text->setScrollOffset(offset);
        const QImage plain = fresh.text->renderToImage(ratio);
        for (const bool mirrored : {false, true}) {
            scrolled.window.setMirrored(mirrored);
            EXPECT_EQ(scrolled.text->renderToImage(ratio), mirrored ? plain.mirrored(true, false) : plain)
                << ratio << (mirrored ? " mirrored" : "");
        }
    }
}

/// Paragraphs of one to five sentences, a cue pill now and then and a
/// section every so often, so that the estimated heights are off.
std::shared_ptr<const TokenizedScript> unevenScript()
{
    // Ten words a sentence and one to five sentences in turn make 150 tokens for every five
    // paragraphs, 9000 in all. Token 3000 then opens paragraph 100.
    QList<testing::TestParagraph> paragraphs;
    for (int p = 0; p < 300; ++p) {
        QString text;
        for (int s = 0; s <= p % 5; ++s)
            text += u"Sentence number %1 of this paragraph runs on a while. "_s.arg(s);
        paragraphs.append({text.trimmed(),
                           {},
                           p % 11 == 0,
                           p % 7 == 3 ? std::optional<QString>(u"Slow down"_s) : std::nullopt,
                           p % 9 == 4 ? std::optional<qint64>(2) : std::nullopt});
    }
    return testing::scriptOf(paragraphs);
}

/// Where the head word lies on screen, from the view's top.
double headWordOnScreen(const PrompterText &text)
{
    // Asks the partial layout, so that measuring does not fill the gaps a test is watching. The
    // head's paragraph must be laid out already, as its top and height are read here; a head
    // without a word in it counts as word 0.
    const PrompterLayoutModel &model = text.partialLayoutModel();
    const int paragraph = model.paragraphOfToken(text.head());
    const auto word = model.wordOfToken(paragraph, text.head());
    const ParagraphLayout &layout = model.paragraph(paragraph);
    return layout.textTop() + layout.textHeight * model.fractionAt(paragraph, word.value_or(0))
        - text.scrollOffset();
}

TEST_F(PrompterTextScrollingTest, AMirroredReadStaysTheFlipOfThePlainOneAsTheHeadMovesWordByWord)
{
    // The paragraph being read is kept as an image brought up to date word
    // by word; its mirror must follow.
    for (const double ratio : {1.0, 2.0}) {
        Output plain({.lastToken = 34, .readingMode = ReadingMode::glow}, false);
        Output mirrored({.lastToken = 34, .readingMode = ReadingMode::glow}, true);
        // Paragraph 1 holds tokens 18 to 35, so these moves carry the reading past its end while
        // it is still live.
        for (int token = 34; token <= 39; ++token) {
            for (Output *output : {&plain, &mirrored}) {
                PrompterTextInputs inputs = output->text->inputs();
                inputs.lastToken = token;
                output->text->setInputs(inputs);
                output->clock->runFrames(20);
            }
            ASSERT_TRUE(plain.text->isParagraphLive(1)) << "the head is in paragraph 1";
            EXPECT_EQ(mirrored.text->renderToImage(ratio),
                      plain.text->renderToImage(ratio).mirrored(true, false))
                << ratio << " at token " << token;
        }
    }
}

TEST_F(PrompterTextScrollingTest, AFarSeekLaysOutOnlyAroundTheTargetAndLandsItsWordOnTheReadingLine)
{
    Output output({.script = unevenScript(), .lastToken = 5});
    output.clock->runFrames(1);
    auto inputs = output.text->inputs();
    // Of 9000 tokens this is 8800, the start of paragraph 294. Hundreds of paragraphs lie before
    // it, yet one frame later fewer than 40 may be laid out.
    inputs.lastToken = output.text->inputs().script->tokenCount() - 200;
    output.text->setInputs(inputs);
    output.clock->runFrames(1);
    const PrompterLayoutModel &model = output.text->partialLayoutModel();
    EXPECT_TRUE(model.isLaidOut(model.paragraphOfToken(output.text->head())));
    EXPECT_LT(model.laidOutCount(), 40) << "not every paragraph before the target";

    output.clock->runFrames(600);
    // 0.4 * 499 = 199.6 from the top is where the head word comes to rest.
    EXPECT_NEAR(headWordOnScreen(*output.text), 0.4 * (500 - 1), 1.0);
}

TEST_F(PrompterTextScrollingTest, OnceTheGapsAreFilledTheLayoutAnswersWhatAWholeLayoutDoes)
{
    const PrompterTextInputs inputs{.script = unevenScript(), .lastToken = 3000};
    Output sparse(inputs);
    sparse.clock->runFrames(1);
    const PrompterLayoutModel &filled = sparse.text->partialLayoutModel();
    // Without a gap at the start the loop below would prove nothing.
    ASSERT_FALSE(filled.isFullyLaidOut());
    // The cap turns a layout that stops filling into a failure instead of an endless loop.
    for (int i = 0; i < 1000 && !filled.isFullyLaidOut(); ++i)
        sparse.clock->runFrames(1);
    ASSERT_TRUE(filled.isFullyLaidOut());

    Output whole(inputs);
    const PrompterLayoutModel &model = whole.text->layoutModel();
    ASSERT_EQ(filled.paragraphCount(), model.paragraphCount());
    for (int p = 0; p < model.paragraphCount(); ++p) {
        // Compared exactly, without a tolerance: a layout filled in pieces must arrive at the same
        // numbers as one made in one go.
        EXPECT_EQ(filled.paragraph(p).blockTop, model.paragraph(p).blockTop) << p;
        EXPECT_EQ(filled.textTop(p), model.textTop(p)) << p;
        EXPECT_EQ(filled.paragraph(p).textHeight, model.paragraph(p).textHeight) << p;
        EXPECT_EQ(filled.linesOf(p), model.linesOf(p)) << p;
        EXPECT_EQ(filled.paragraph(p).lineTops, model.paragraph(p).lineTops) << p;
        for (const double x : {0.0, 2.5, 7.0})
            EXPECT_EQ(filled.fractionAt(p, x), model.fractionAt(p, x)) << p;
        EXPECT_EQ(filled.wordAt(p, 0.6), model.wordAt(p, 0.6)) << p;
    }
    EXPECT_EQ(filled.endMarkTop(), model.endMarkTop());
    EXPECT_EQ(filled.contentHeight(), model.contentHeight());
    // The last range starts 10 above the end of the content and reaches past it.
    for (const double top : {0.0, 1234.5, 20000.0, *model.contentHeight() - 10})
        EXPECT_EQ(filled.visibleParagraphs(top, top + 500), model.visibleParagraphs(top, top + 500)) << top;
    EXPECT_EQ(sparse.text->maxScrollOffset(), whole.text->maxScrollOffset());
}

TEST_F(PrompterTextScrollingTest, TheWordOnTheReadingLineStaysPutWhileTheGapsAboveItFill)
{
    Output output({.script = unevenScript(), .lastToken = 3000, .readingMode = ReadingMode::plain});
    output.clock->runFrames(1);
    const PrompterLayoutModel &model = output.text->partialLayoutModel();
    // The head word's line as drawn (pills elsewhere pulse from frame to frame).
    const auto lineBand = [&] {
        const double top = std::round(headWordOnScreen(*output.text));
        return output.text->renderToImage(1.0).copy(0, int(top) - 4, 800, int(model.lineHeight()));
    };
    const int paragraph = model.paragraphOfToken(output.text->head());
    const double onScreen = headWordOnScreen(*output.text);
    EXPECT_NEAR(onScreen, 0.4 * (500 - 1), 1.0);
    // Still an estimate, since it rests on paragraphs above that are not laid out yet.
    const double estimatedTop = model.blockTop(paragraph);
    const QImage before = lineBand();
    for (int i = 0; i < 1000 && !model.isFullyLaidOut(); ++i) {
        output.clock->runFrames(1);
        // Checked after each frame, because a shift put right one frame later would still be seen
        // as a jerk.
        ASSERT_NEAR(headWordOnScreen(*output.text), onScreen, 1e-6) << "frame " << i;
    }
    ASSERT_TRUE(model.isFullyLaidOut());
    EXPECT_GT(std::abs(model.blockTop(paragraph) - estimatedTop), 10) << "the estimates above were off";
    // The correction has to reach the text and the scroller alike; given to one alone, it would
    // leave the two apart.
    EXPECT_NEAR(output.text->scrollOffset() - output.scrolling().scroller().offset(), 0, 1e-6);
    EXPECT_EQ(lineBand(), before);
}

} // namespace
} // namespace kestrovale
