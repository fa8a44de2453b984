/*
 * Paints one block of text as a page, with the next non-blank block faint beneath it, a progress
 * bar above and an optional caption. setInputs compares the block shown before and after: a new
 * block slides in while the old one leaves, and the same block only moves its bar. place then
 * derives the scroll offset from the progress, and paintEvent draws from the inputs and the state
 * of three animations. Measuring and painting both go through layOut and baseSize, so they must
 * pass the same values to agree. ScreenVersionSurface turns a version and a position into these
 * inputs.
 */
#include "kestrovale/prompter/version/version_blocks_view.h"

#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/prompter_text.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double lineHeightFactor = 1.32;
constexpr double captionAlpha = 0.55;
constexpr double nextBlockOpacity = 0.34;
constexpr double pageSlide = 0.22;
constexpr double barHeight = 3;

// Scales the colour's own alpha rather than replacing it: a colour at 0.5 drawn with 0.16 ends at
// 0.08.
QColor withAlpha(QRgb color, double alpha)
{
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

QFont pageFont(double size)
{
    QFont font;
    font.setFamilies(uiFontFamilies());
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

// Takes 36 percent of the page size but at least 13 pixels: a base of 34 gives 12.24 and so 13, a
// base of 46 gives 16.56 and so 17.
QFont captionFont(double base)
{
    QFont font;
    font.setFamilies(uiFontFamilies());
    font.setPixelSize(std::max(1, int(std::lround(std::max(13.0, 0.36 * base)))));
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return font;
}

/// Lays out `text` in lines of `width` at `lineHeight` apart; the first line
/// leaves `indent` free at its start (the marker of an untranslated block).
/// Returns the height taken.
double layOut(QTextLayout &layout, double width, double lineHeight, double indent, Qt::LayoutDirection dir)
{
    QTextOption option;
    option.setTextDirection(dir);
    option.setAlignment(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const double lineIndent = first ? indent : 0.0;
        line.setLineWidth(std::max(1.0, width - lineIndent));
        // Right-to-left lines stay at 0: the first one is narrower and aligned to its right edge,
        // which leaves the indent free on the right.
        const double x = dir == Qt::RightToLeft ? 0.0 : lineIndent;
        // Centre the glyphs in the taller line box, as a line height does.
        line.setPosition(QPointF(x, y + (lineHeight - line.height()) / 2));
        // Advances by the fixed pitch, not the font's own height: three lines at size 34 take 3 *
        // 44.88 = 134.64.
        y += lineHeight;
        first = false;
    }
    layout.endLayout();
    return y;
}

bool isBlank(const VersionBlockText &block)
{
    return block.text.trimmed().isEmpty();
}

} // namespace

VersionBlocksView::VersionBlocksView(QWidget *parent) : QWidget(parent)
{
    m_switch.setDuration(420);
    m_switch.setStartValue(0.0);
    m_switch.setEndValue(1.0);
    m_switch.setEasingCurve(QEasingCurve::InOutCubic);
    m_bar.setDuration(180);
    m_bar.setStartValue(0.0);
    m_bar.setEndValue(1.0);
    m_scroll.setDuration(240);
    m_scroll.setStartValue(0.0);
    m_scroll.setEndValue(1.0);
    m_scroll.setEasingCurve(QEasingCurve::OutCubic);
    const auto repaint = [this] { update(); };
    connect(&m_switch, &QVariantAnimation::valueChanged, this, repaint);
    connect(&m_switch, &QVariantAnimation::finished, this, [this] {
        m_previous.reset();
        update();
    });
    connect(&m_bar, &QVariantAnimation::valueChanged, this, repaint);
    // Reads m_scrollFrom and m_scrollTo on each step, so place sets both before it starts the
    // animation.
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = m_scrollFrom + (m_scrollTo - m_scrollFrom) * value.toDouble();
        update();
    });
    connect(&m_scroll, &QVariantAnimation::finished, this, [this] {
        m_offset = m_scrollTo;
        update();
    });
}

std::optional<int> VersionBlocksView::nextNonBlank(const QList<VersionBlockText> &blocks, int from)
{
    for (int i = std::max(0, from + 1); i < blocks.size(); ++i)
        if (!isBlank(blocks[i]))
            return i;
    return std::nullopt;
}

// A followed block is taken as it is, even if blank; without a follow, the first non-blank block
// stands in. An index outside the list gives nullopt, and then nothing is painted or scrolled.
std::optional<int> VersionBlocksView::currentBlock() const
{
    const int index = m_inputs.follow ? m_inputs.follow->block
                                      : nextNonBlank(m_inputs.blocks, -1).value_or(-1);
    if (index < 0 || index >= m_inputs.blocks.size())
        return std::nullopt;
    return index;
}

std::optional<int> VersionBlocksView::nextBlock() const
{
    const auto current = currentBlock();
    return current ? nextNonBlank(m_inputs.blocks, *current) : std::nullopt;
}

// While the bar runs this is the value on screen, at rest the target. From 0.2 to 0.6, halfway
// through the linear run gives 0.4.
double VersionBlocksView::barFill() const
{
    if (m_bar.state() != QAbstractAnimation::Running)
        return m_barTo;
    return m_barFrom + (m_barTo - m_barFrom) * m_bar.currentValue().toDouble();
}

// The shorter side decides, so swapping width and height keeps the size. At fontScale 1.5 the text
// is 69 pixels from the threshold up and 51 below it.
double VersionBlocksView::baseSize() const
{
    const double shorter = std::min(width(), height());
    return (shorter >= m_inputs.largeTextFrom ? 46.0 : 34.0) * m_inputs.fontScale;
}

void VersionBlocksView::setInputs(VersionBlocksInputs inputs)
{
    const auto before = currentBlock();
    m_inputs = std::move(inputs);
    const auto now = currentBlock();
    const bool reduced = KestrovaleMotion::reduced();
    const double progress = m_inputs.follow ? std::clamp(m_inputs.follow->fraction, 0.0, 1.0) : 0.0;

    if (now != before) {
        // Another page: its bar and its scroll start afresh, the old page leaves.
        m_bar.stop();
        m_barFrom = m_barTo = progress;
        m_scroll.stop();
        m_previous = before;
        // Kept before the offset is cleared, so the leaving page is drawn at the scroll it had.
        m_previousOffset = m_offset;
        m_offset = m_scrollTo = 0;
        m_switch.stop();
        // A slide needs a page on both sides; if one is absent, or motion is reduced, the new
        // state shows at once.
        if (!reduced && before && now)
            m_switch.start();
        else
            m_previous.reset();
    } else if (progress != m_barTo) {
        // Taken before m_barTo changes and the bar stops, since barFill depends on both: a value
        // that comes midway then carries on from the width on screen.
        m_barFrom = barFill();
        m_barTo = progress;
        m_bar.stop();
        if (!reduced)
            m_bar.start();
    }
    place();
    update();
}

void VersionBlocksView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// A fallback block holds the script's own text, so it follows the widget's direction; the others
// take the version's direction where one is set.
Qt::LayoutDirection VersionBlocksView::blockDirection(int block) const
{
    if (m_inputs.blocks.value(block).fallback)
        return layoutDirection();
    return m_inputs.direction.value_or(layoutDirection());
}

// Stacks caption, bar and page from the top down. At height 800, safe top 24 and base 34 without a
// caption, the bar sits at max(36, 80) = 80 and the page starts at 80 + 3 + 17 = 100.
VersionBlocksView::PageGeometry VersionBlocksView::geometryNow() const
{
    const QMarginsF columns = PrompterText::columnInsets(this);
    const QMarginsF safe = safeAreaInsets(this);
    const double base = baseSize();
    const double left = columns.left();
    const double w = std::max(0.0, width() - columns.left() - columns.right());
    double y = std::max(safe.top() + 12, 0.1 * height());
    PageGeometry g;
    if (m_inputs.caption) {
        const double h = QFontMetricsF(captionFont(base)).height();
        g.caption = QRectF(left, y, w, h);
        y += h + 8;
    }
    g.bar = QRectF(left, y, w, barHeight);
    y += barHeight + 0.5 * base;
    g.page = QRectF(left, y, w, std::max(0.0, height() - safe.bottom() - y));
    return g;
}

// Must use the same size, indent and direction as paintBlock, or the next block and the scroll
// limit would no longer fit the drawn text.
double VersionBlocksView::blockHeight(int block, double width) const
{
    const double size = baseSize();
    QTextLayout layout(m_inputs.blocks[block].text, pageFont(size));
    const double indent = m_inputs.blocks[block].fallback ? 0.8 * size : 0.0;
    return layOut(layout, width, lineHeightFactor * size, indent, blockDirection(block));
}

// Adds the next block, its gap and two base sizes of room at the end: at base 34, blocks of 90 and
// 45 give 90 + 30.6 + 45 + 68 = 233.6.
double VersionBlocksView::pageContentHeight(std::optional<int> current, double width) const
{
    if (!current)
        return 0;
    const double base = baseSize();
    double h = blockHeight(*current, width);
    if (const auto next = nextNonBlank(m_inputs.blocks, *current))
        h += 0.9 * base + blockHeight(*next, width);
    return h + 2 * base;
}

double VersionBlocksView::maxPageOffset() const
{
    const auto g = geometryNow();
    return std::max(0.0, pageContentHeight(currentBlock(), g.page.width()) - g.page.height());
}

// Scrolls in step with the progress, and only for a block taller than 80 percent of the page. A
// block of 1000 on a page of 500 at progress 0.5 gives (1000 - 400) * 0.5 = 300; maxPageOffset
// caps the result.
void VersionBlocksView::place()
{
    const auto current = currentBlock();
    if (!current)
        return;
    const auto g = geometryNow();
    const double progress = m_inputs.follow ? std::clamp(m_inputs.follow->fraction, 0.0, 1.0) : 0.0;
    const double h = blockHeight(*current, g.page.width());
    const double target = std::min(std::max(0.0, h - 0.8 * g.page.height()) * progress, maxPageOffset());
    // Compares with where a running scroll is heading, so repeated inputs with the same target do
    // not restart it.
    const double goal = m_scroll.state() == QAbstractAnimation::Running ? m_scrollTo : m_offset;
    if (std::abs(target - goal) < 0.5)
        return;
    m_scroll.stop();
    if (KestrovaleMotion::reduced()) {
        m_offset = m_scrollTo = target;
        update();
        return;
    }
    m_scrollFrom = m_offset;
    m_scrollTo = target;
    m_scroll.start();
}

void VersionBlocksView::paintBlock(QPainter &painter, int block, QPointF origin, double width,
                                   double opacity) const
{
    const VersionBlockText &text = m_inputs.blocks[block];
    const double size = baseSize();
    const Qt::LayoutDirection dir = blockDirection(block);
    QTextLayout layout(text.text, pageFont(size));
    layOut(layout, width, lineHeightFactor * size, text.fallback ? 0.8 * size : 0.0, dir);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setPen(QColor::fromRgba(m_inputs.textColor));
    layout.draw(&painter, origin);
    if (text.fallback) {
        // A hollow circle before the script's own text says the version left it out.
        const double d = 0.5 * size;
        const double x = dir == Qt::RightToLeft ? origin.x() + width - d : origin.x();
        QPen pen(withAlpha(m_inputs.textColor, 0.6));
        pen.setWidthF(std::max(1.5, size / 16));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // At size 34 the circle is 17 across and starts 12.24 + 5.44 = 17.68 below the top of the
        // 44.88 line box. The indent of 27.2 leaves 10.2 between it and the text.
        const double y = origin.y() + 0.36 * size + (lineHeightFactor - 1) * size / 2;
        painter.drawEllipse(QRectF(x, y, d, d)
                                .adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2,
                                          -pen.widthF() / 2));
    }
    painter.restore();
}

// The opacity reaches both blocks, so halfway through a switch the next block is drawn at 0.5 *
// 0.34 = 0.17.
void VersionBlocksView::paintPage(QPainter &painter, std::optional<int> block, const QRectF &page,
                                  double offset, double opacity, double shift) const
{
    if (!block || opacity <= 0)
        return;
    const double base = baseSize();
    QPointF origin(page.left(), page.top() - offset + shift);
    paintBlock(painter, *block, origin, page.width(), opacity);
    if (const auto next = nextNonBlank(m_inputs.blocks, *block)) {
        origin.ry() += blockHeight(*block, page.width()) + 0.9 * base;
        paintBlock(painter, *next, origin, page.width(), opacity * nextBlockOpacity);
    }
}

void VersionBlocksView::paintEvent(QPaintEvent *)
{
    const auto current = currentBlock();
    if (!current)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto g = geometryNow();
    const Qt::LayoutDirection dir = m_inputs.direction.value_or(layoutDirection());

    if (m_inputs.caption) {
        painter.setFont(captionFont(baseSize()));
        painter.setPen(withAlpha(m_inputs.textColor, captionAlpha));
        const Qt::Alignment align = (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
            | Qt::AlignVCenter;
        painter.drawText(g.caption, int(align),
                         painter.fontMetrics().elidedText(*m_inputs.caption, Qt::ElideRight,
                                                          int(g.caption.width())));
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_inputs.textColor, 0.16));
    painter.drawRoundedRect(g.bar, 2, 2);
    const double fill = std::clamp(barFill(), 0.0, 1.0) * g.bar.width();
    if (fill > 0) {
        QRectF filled = g.bar;
        filled.setWidth(fill);
        if (dir == Qt::RightToLeft)
            filled.moveRight(g.bar.right());
        painter.setBrush(QColor::fromRgba(m_inputs.barColor));
        painter.drawRoundedRect(filled, 2, 2);
    }

    // Set after the caption and the bar are drawn, so it does not clip them, and scrolled or
    // sliding text cannot run over them.
    painter.setClipRect(g.page);
    const double t = m_switch.state() == QAbstractAnimation::Running ? m_switch.currentValue().toDouble()
                                                                     : 1.0;
    // On a page 700 high the slide is 154 pixels: at t = 0.5 the old page is 77 up and the new one
    // 77 down, each at half opacity.
    const double slide = pageSlide * g.page.height();
    if (m_previous && t < 1.0)
        paintPage(painter, m_previous, g.page, m_previousOffset, 1.0 - t, -slide * t);
    paintPage(painter, current, g.page, m_offset, t, slide * (1.0 - t));
}

ScreenVersionSurface::ScreenVersionSurface(QWidget *parent)
    : QWidget(parent), m_view(new VersionBlocksView(this))
{
}

// Without a version the block list is empty and the view paints nothing. With a version but no
// follow, the view shows the first non-blank block with no caption and a progress of 0. The
// direction is set only for right-to-left versions; otherwise the widget's own applies.
void ScreenVersionSurface::setInputs(Inputs inputs)
{
    VersionBlocksInputs view;
    view.fontScale = inputs.fontScale;
    view.largeTextFrom = inputs.largeTextFrom;
    view.textColor = inputs.theme.fg;
    view.barColor = inputs.theme.fill;
    if (inputs.version) {
        view.blocks = inputs.version->blocks();
        view.follow = inputs.version->follow(inputs.position);
        if (view.follow)
            view.caption = inputs.version->captionAt(view.follow->block);
        if (inputs.version->rightToLeft())
            view.direction = Qt::RightToLeft;
    }
    m_view->setInputs(std::move(view));
}

void ScreenVersionSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

} // namespace kestrovale
