#include "kestrovale/prompter/prompter_mirror.h"

#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/prompter/prompter_drag_gesture.h"
#include "kestrovale/prompter/prompter_scroller.h"
#include "kestrovale/prompter/reading_line_handle.h"
#include "image_difference.h"
#include "table_scroll_layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

/// A layer that draws something lopsided (a block at its left, words, a
/// slanted stroke) through its mirror and scrolls by drags as the prompter
/// text does.
class ProbeLayer : public QWidget
{
public:
    explicit ProbeLayer(const PrompterScrollLayout &layout) : m_scroller(layout) {}

    PrompterScroller &scroller() { return m_scroller; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setTransform(PrompterMirror::transformFor(this));
        painter.translate(0, -m_scroller.offset());
        painter.fillRect(QRectF(36, 40, 120, 30), QColor(0xFF, 0x9F, 0x0A));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(QPointF(200, 20), QPointF(380, 150));
        QFont font(u"DejaVu Sans Mono"_s);
        font.setPixelSize(34);
        painter.setFont(font);
        painter.drawText(QPointF(36, 220), u"Read me"_s);
    }
    bool event(QEvent *event) override
    {
        if (m_drag.handle(this, event, m_scroller).moved)
            update();
        return QWidget::event(event);
    }

private:
    PrompterScroller m_scroller;
    PrompterDragGesture m_drag;
};

TokenizedScript script()
{
    QStringList paragraphs;
    for (int p = 0; p < 20; ++p)
        paragraphs.append(u"one two three four five six seven eight nine ten"_s);
    QList<TokenizerParagraph> records;
    for (const QString &text : paragraphs)
        records.append({std::nullopt, text});
    return TokenizedScript::fromParagraphs(records);
}

QImage renderOf(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

void sendMouse(QWidget *target, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

struct Output {
    Output() : layout(script()), probe(new ProbeLayer(layout))
    {
        mirror.resize(480, 320);
        mirror.addLayer(probe);
    }
    testing::TableScrollLayout layout;
    PrompterMirror mirror;
    ProbeLayer *probe;
};

TEST(PrompterMirrorTest, AMirroredRenderingIsTheHorizontalFlipOfThePlainOne)
{
    Output output;
    const QImage plain = renderOf(output.mirror);
    output.mirror.setMirrored(true);
    const QImage mirrored = renderOf(output.mirror);
    EXPECT_NE(plain, mirrored);
    // Shapes flip exactly; glyphs drawn through a mirror are filled as
    // outlines instead of hinted bitmaps, so their edges may shift by a
    // part of a pixel.
    const testing::ImageDifference difference = testing::differenceOf(mirrored, plain.mirrored(true, false));
    EXPECT_LT(difference.pixelShare, 0.02);
    EXPECT_LE(difference.worstBlock, 0.2);
    // The block drawn at the left now stands at the right.
    EXPECT_EQ(plain.pixel(100, 55), qRgb(0xFF, 0x9F, 0x0A));
    EXPECT_EQ(mirrored.pixel(479 - 100, 55), qRgb(0xFF, 0x9F, 0x0A));
    EXPECT_EQ(mirrored.pixel(100, 55), qRgb(0, 0, 0));
}

TEST(PrompterMirrorTest, TheTransformAndThePointerFlipAboutTheMiddle)
{
    EXPECT_EQ(PrompterMirror::transform(true, 480), QTransform(-1, 0, 0, 1, 480, 0));
    EXPECT_TRUE(PrompterMirror::transform(false, 480).isIdentity());

    Output output;
    EXPECT_EQ(PrompterMirror::of(output.probe), &output.mirror);
    EXPECT_EQ(PrompterMirror::pointerFor(output.probe, {100, 50}), QPointF(100, 50));
    output.mirror.setMirrored(true);
    EXPECT_EQ(PrompterMirror::pointerFor(output.probe, {100, 50}), QPointF(380, 50));
    QWidget outside;
    EXPECT_EQ(PrompterMirror::of(&outside), nullptr);
    EXPECT_TRUE(PrompterMirror::transformFor(&outside).isIdentity());
}

TEST(PrompterMirrorTest, ADragOnMirroredTextMovesItTheSameWay)
{
    QList<double> offsets;
    for (const bool mirrored : {false, true}) {
        Output output;
        output.mirror.setMirrored(mirrored);
        output.probe->scroller().setPosition(30, 0);
        output.probe->scroller().jumpToTarget();
        const double before = output.probe->scroller().offset();
        sendMouse(output.probe, QEvent::MouseButtonPress, {100, 200});
        sendMouse(output.probe, QEvent::MouseMove, {110, 170});
        sendMouse(output.probe, QEvent::MouseMove, {120, 140});
        sendMouse(output.probe, QEvent::MouseButtonRelease, {120, 140});
        offsets.append(output.probe->scroller().offset() - before);
    }
    // Upward by 60: the text follows the pointer up, 60 further on.
    EXPECT_EQ(offsets, (QList<double>{60, 60}));
}

TEST(PrompterMirrorTest, SafeInsetsKeepTheirPhysicalSide)
{
    // A cut-out of 40 on the physical left; the text column keeps 36 on each side.
    const QMarginsF column(36, 0, 36, 0);
    for (const bool mirrored : {false, true}) {
        Output output;
        output.mirror.setDisplayInsets(QMarginsF(40, 0, 0, 0));
        output.mirror.setMirrored(mirrored);
        const QMarginsF seen = PrompterMirror::safeInsetsFor(output.probe);
        const QMarginsF logical = clearOfCutout(column, seen);
        // Where the column lands on the glass after the flip.
        const double left = mirrored ? logical.right() : logical.left();
        const double right = mirrored ? logical.left() : logical.right();
        EXPECT_EQ(left, 40) << mirrored;
        EXPECT_EQ(right, 36) << mirrored;
    }
}

TEST(PrompterMirrorTest, TheReadingLineGuideStaysClearOfTheCutOutWhenMirrored)
{
    // The guide's arrows sit inside the safe insets on the physical side,
    // mirrored or not: the two renderings are the same picture.
    QList<QImage> images;
    for (const bool mirrored : {false, true}) {
        PrompterMirror mirror;
        mirror.resize(480, 320);
        mirror.setDisplayInsets(QMarginsF(40, 0, 0, 0));
        mirror.addLayer(new ReadingLineHandle(u"desktop-reading-line"_s, 44));
        mirror.setMirrored(mirrored);
        images.append(renderOf(mirror));
    }
    EXPECT_EQ(images[0], images[1]);
    // Nothing drawn left of the cut-out's edge.
    const QImage &image = images[0];
    const int row = int(0.4 * 320);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, row)), 0) << x;
    EXPECT_GT(qAlpha(image.pixel(46, row)), 0);
}

} // namespace
} // namespace kestrovale
