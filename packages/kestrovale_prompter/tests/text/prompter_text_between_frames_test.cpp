// The images the prompter text makes between frames: a read's first view
// while the ground shows, and the next frame's as the text moves on.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/prompter_text_scrolling.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"
#include "text/glyph_image_cache.h"
#include "text/image_buffers.h"
#include "text_fixture.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr QRgb ground = 0xFF102030;
// At 34 pixels (a view under 700 high) and a ratio of 2, the glyphs come
// from their images and paragraphs are kept in bands.
constexpr double ratio = 2;

std::shared_ptr<const TokenizedScript> longScript()
{
    QList<TestParagraph> paragraphs;
    for (int p = 0; p < 60; ++p) {
        paragraphs.append({u"The reader reads this line. Then another sentence follows it here, and a "
                           u"third one goes on before the paragraph ends."_s,
                           p % 3 == 0 ? QList<ParagraphFormatRun>{{TextBits::bold, 4, 6}}
                                      : QList<ParagraphFormatRun>{},
                           false, p % 7 == 3 ? std::optional<QString>(u"Breathe"_s) : std::nullopt});
    }
    return scriptOf(paragraphs);
}

/// A screen's output: an empty text shown in a mirror, as the prompter
/// screens make it, on a frame clock in virtual time. Its frames are drawn
/// here at a ratio of 2, and only here: the window itself would paint at its
/// screen's ratio of 1.
struct Output {
    explicit Output(QSize size = {800, 500}, bool windowPaints = false)
    {
        window.resize(size);
        window.setFont(monospacedFont());
        window.setUpdatesEnabled(windowPaints);
        clock = new FakeFrameClock(time, &window);
        text = new PrompterText(PrompterTextInputs{});
        window.addLayer(text);
        window.show();
        QApplication::processEvents();
    }
    /// A frame as the screen paints it (not `renderToImage`, which never waits).
    QImage frame(double frameRatio = ratio)
    {
        QImage image(text->size() * frameRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(frameRatio);
        image.fill(Qt::red);
        QPainter painter(&image);
        text->render(&painter, {}, {}, QWidget::DrawChildren);
        return image;
    }
    PrompterTextScrolling &scrolling() { return *text->findChild<PrompterTextScrolling *>(); }

    VirtualClock time;
    PrompterMirror window;
    FakeFrameClock *clock = nullptr;
    PrompterText *text = nullptr;
};

PrompterTextInputs readAt(int lastToken, ReadingMode mode = ReadingMode::plain)
{
    PrompterTextInputs inputs;
    inputs.script = longScript();
    inputs.lastToken = lastToken;
    inputs.readingMode = mode;
    inputs.groundColor = ground;
    return inputs;
}

// What a text drawn at once shows for the same inputs, offset and time.
// Both are laid out whole, so that an offset shows the same words in each.
QImage drawnAtOnce(const PrompterText &shown, double frameRatio = ratio)
{
    (void)shown.layoutModel();
    PrompterText fresh(shown.inputs());
    fresh.setFont(monospacedFont());
    fresh.resize(shown.size());
    fresh.setNow(shown.now());
    (void)fresh.layoutModel();
    fresh.setScrollOffset(shown.scrollOffset());
    fresh.updateMarkerOpacities();
    return fresh.renderToImage(frameRatio);
}

bool onlyGround(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixel(x, y) != ground)
                return false;
        }
    }
    return true;
}

bool sameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// Runs the event loop, as it runs between frames, for `ms` of wall time.
void eventsFor(int ms)
{
    (void)waitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

class PrompterTextBetweenFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!monospacedFontInstalled())
            GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    }
};

TEST_F(PrompterTextBetweenFrames, AReadOpenedMidwayShowsTheGroundThenItsFirstViewAtTheReadersWord)
{
    for (const ReadingMode mode : {ReadingMode::plain, ReadingMode::glow, ReadingMode::karaoke}) {
        Output output;
        output.text->setInputs(readAt(300, mode));
        EXPECT_TRUE(onlyGround(output.frame())) << "its images are being made";
        const auto target = output.scrolling().scroller().targetOffset();
        ASSERT_TRUE(target);
        EXPECT_GT(*target, 1000);
        EXPECT_DOUBLE_EQ(output.text->scrollOffset(), *target) << "at the reader's word before any frame";

        ASSERT_TRUE(waitUntil([&] { return output.text->hasFirstViewToShow(); }));
        const QImage expected = drawnAtOnce(*output.text);
        EXPECT_TRUE(sameImage(output.frame(), expected)) << enumName(mode).toStdString();
        EXPECT_FALSE(output.text->hasFirstViewToShow()) << "shown";
    }
}

TEST_F(PrompterTextBetweenFrames, TheFrameThatShowsAReadsFirstViewMakesNoImageOfItsOwn)
{
    // Each mode at a type size of its own, so that the shared cache holds
    // none of its glyphs when the read opens.
    const struct {
        ReadingMode mode;
        double fontScale;
    } cases[] = {{ReadingMode::plain, 1.15}, {ReadingMode::glow, 1.25}, {ReadingMode::karaoke, 1.35}};
    for (const auto &c : cases) {
        Output output;
        PrompterTextInputs inputs = readAt(300, c.mode);
        inputs.fontScale = c.fontScale;
        const qsizetype glyphsBefore = GlyphImageCache::shared().glyphCount();
        output.text->setInputs(inputs);
        // Laid out whole up front, so that the text drawn at once to compare
        // with, after the frame, moves no estimate in it.
        (void)output.text->layoutModel();
        EXPECT_TRUE(onlyGround(output.frame())) << "the opening's first frame makes nothing";
        ASSERT_TRUE(waitUntil([&] { return output.text->hasFirstViewToShow(); }));
        const qsizetype glyphsMade = GlyphImageCache::shared().glyphCount();
        const qsizetype imagesMade = ImageBuffers::shared().lentBytes();
        EXPECT_GT(glyphsMade, glyphsBefore) << "the view's glyphs are made between frames";

        const QImage shown = output.frame();
        EXPECT_EQ(GlyphImageCache::shared().glyphCount(), glyphsMade)
            << enumName(c.mode).toStdString() << ": no glyph image is made by the frame";
        EXPECT_EQ(ImageBuffers::shared().lentBytes(), imagesMade)
            << enumName(c.mode).toStdString() << ": no band is made by the frame";
        EXPECT_TRUE(sameImage(shown, drawnAtOnce(*output.text))) << enumName(c.mode).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !output.text->isMakingImagesBetweenFrames(); }));
    }
}

TEST_F(PrompterTextBetweenFrames, AFirstViewShowsAsSoonAsItsImagesAreReady)
{
    // The window paints itself at its ratio of 1; type of 83 pixels is
    // drawn from glyph images at that ratio too.
    Output output({1000, 800}, true);
    PaintCounter counter;
    int &paints = counter.count;
    output.text->installEventFilter(&counter);
    PrompterTextInputs inputs = readAt(300);
    inputs.fontScale = 1.8;
    output.text->setInputs(inputs);
    EXPECT_TRUE(onlyGround(output.frame(1)));
    paints = 0;
    // No frame of the clock: the text paints itself once the view is ready.
    ASSERT_TRUE(waitUntil([&] { return paints > 0 && !onlyGround(output.text->grab().toImage()); }));
    EXPECT_FALSE(output.text->hasFirstViewToShow()) << "already shown";
    const QImage expected = drawnAtOnce(*output.text, 1);
    EXPECT_TRUE(sameImage(output.frame(1), expected));
}

TEST_F(PrompterTextBetweenFrames, AFirstViewReadyWhileItsWindowCannotPaintIsDrawnByTheNextFrame)
{
    Output output;
    output.text->setInputs(readAt(300));
    EXPECT_TRUE(onlyGround(output.frame()));
    ASSERT_TRUE(waitUntil([&] { return output.text->hasFirstViewToShow(); }));
    output.clock->runFrames(1);
    EXPECT_TRUE(output.scrolling().lastFrameRepainted()) << "plain, at rest: only the first view asks";
    EXPECT_FALSE(onlyGround(output.frame()));
    EXPECT_FALSE(output.text->hasFirstViewToShow());
    output.clock->runFrames(1);
    EXPECT_FALSE(output.scrolling().lastFrameRepainted());
}

TEST_F(PrompterTextBetweenFrames, AReadWhoseImagesTakeTooLongIsDrawnByItsFramesAfterAWhile)
{
    Output output;
    output.text->setInputs(readAt(300));
    EXPECT_TRUE(onlyGround(output.frame()));
    // No time between frames at all: after 150 ms of frames the text draws
    // what it has not made yet itself.
    output.clock->runFrames(10);
    const QImage expected = drawnAtOnce(*output.text);
    EXPECT_TRUE(sameImage(output.frame(), expected));
}

TEST_F(PrompterTextBetweenFrames, ImagesMadeForAViewThatWentAwayAreNotDrawnInTheNewOne)
{
    // The first view's images are partly made when the text is seeked far
    // on and made larger: nothing made for the old place or size shows.
    Output output;
    output.text->setInputs(readAt(30));
    EXPECT_TRUE(onlyGround(output.frame()));
    eventsFor(5);
    PrompterTextInputs moved = readAt(600);
    moved.script = output.text->inputs().script;
    moved.fontScale = 1.4;
    output.text->setInputs(moved);
    output.clock->runFrames(1);
    ASSERT_TRUE(waitUntil([&] { return output.text->hasFirstViewToShow(); }));
    const QImage expected = drawnAtOnce(*output.text);
    EXPECT_TRUE(sameImage(output.frame(), expected));
}

TEST_F(PrompterTextBetweenFrames, ScrolledFrameByFrameWithTimeBetweenItLooksAsDrawnAtOnce)
{
    // The next frame's images are made between frames, at the place the
    // text moves on to; what the frames show is still the text drawn at once.
    for (const bool mirrored : {false, true}) {
        Output output;
        output.window.setMirrored(mirrored);
        output.text->setInputs(readAt(20, ReadingMode::glow));
        output.frame();
        ASSERT_TRUE(waitUntil([&] { return output.text->hasFirstViewToShow(); }));
        (void)output.text->layoutModel();
        double offset = output.text->scrollOffset();
        bool madeAhead = false;
        for (const double step : {3.5, 40.0, 120.0, 120.0, 260.0, 260.0, -90.0, 7.0}) {
            output.text->setScrollOffset(offset += step);
            output.frame();
            const qsizetype drawn = ImageBuffers::shared().lentBytes();
            eventsFor(20);
            madeAhead = madeAhead || ImageBuffers::shared().lentBytes() > drawn;
        }
        EXPECT_TRUE(madeAhead) << "bands of the rows coming into view are made between frames";
        ASSERT_DOUBLE_EQ(output.text->scrollOffset(), offset);
        QImage expected = drawnAtOnce(*output.text);
        if (mirrored)
            expected = expected.mirrored(true, false);
        EXPECT_TRUE(sameImage(output.frame(), expected)) << (mirrored ? "mirrored" : "plain");
    }
}

TEST_F(PrompterTextBetweenFrames, TheImagesKeptStayBoundedAsTheTextScrollsOnAndMakesImagesAhead)
{
    const qsizetype before = ImageBuffers::shared().lentBytes();
    Output output;
    output.text->setInputs(readAt(0));
    output.frame();
    ASSERT_TRUE(waitUntil([&] { return output.text->hasFirstViewToShow(); }));
    const qsizetype view = qsizetype(output.text->width() * ratio) * qsizetype(output.text->height() * ratio)
        * 4;
    qsizetype most = 0;
    double offset = output.text->scrollOffset();
    for (int frame = 0; frame < 120; ++frame) {
        output.text->setScrollOffset(offset += 90);
        output.frame();
        eventsFor(3);
        most = std::max(most, ImageBuffers::shared().lentBytes() - before);
    }
    EXPECT_GT(most, view / 2) << "the images are kept";
    // A view's height above and below the view, and the next frame's.
    EXPECT_LE(most, 5 * view);
}

} // namespace
