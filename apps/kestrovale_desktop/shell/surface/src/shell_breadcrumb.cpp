/*
 * Draws a bar with a clickable way back, a slash and a title. The back control and the optional
 * glyph are child widgets placed by a layout, while the slash, the title and the hairline are
 * painted around them. Painting reads the children's current geometry, so the title starts after
 * the glyph when there is one and after the slash otherwise.
 */
#include "kestrovale/shell_surface/shell_breadcrumb.h"

#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int barHeight = 40;
constexpr int textSize = 13;

// Only size and weight are replaced; the family stays that of the widget's font.
QFont crumbFont(QFont font, QFont::Weight weight)
{
    font.setPixelSize(textSize);
    font.setWeight(weight);
    return font;
}

/// One line of muted text that sizes itself to its words.
class CrumbText final : public QWidget
{
public:
    explicit CrumbText(QWidget *parent) : QWidget(parent)
    {
        setFont(crumbFont(font(), QFont::Normal));
        // Clicks and hovering pass through to the row around the text, which handles the tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setText(const QString &text)
    {
        m_text = text;
        // The size hint depends on the text, so the layout has to ask for it again, or a longer
        // label would be cut off.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_text) + 2, fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgba(desk(this).text2));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
};

} // namespace

ShellBreadcrumb::ShellBreadcrumb(std::function<void()> back, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(barHeight);
    auto *inner = new QWidget(this);
    auto *innerRow = new QHBoxLayout(inner);
    innerRow->setContentsMargins(0, 0, 0, 0);
    innerRow->setSpacing(4);
    innerRow->addWidget(new DeskIcon(u"chevronLeft"_s, 14, inner));
    auto *text = new CrumbText(inner);
    m_backText = text;
    innerRow->addWidget(text);
    m_back = new HoverRow(
        inner,
        HoverRowOptions{.onTap = std::move(back), .height = 28, .radius = 6, .insets = QMargins(6, 0, 8, 0)},
        this);
    m_back->setObjectName(u"breadcrumb-back"_s);
    m_glyph = new DeskIcon(QString(), 14, this);
    m_glyph->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(m_back);
    // The separator and the title are painted: they fill what the row leaves.
    row->addSpacing(12);
    row->addWidget(m_glyph);
    row->addStretch(1);
}

void ShellBreadcrumb::setBackLabel(const QString &label)
{
    m_backLabel = label;
    // The cast holds because the constructor stores nothing but a CrumbText here; the member is a
    // plain QWidget since that class is local to this source.
    static_cast<CrumbText *>(m_backText)->setText(label);
}

void ShellBreadcrumb::setGlyph(const QString &glyph)
{
    m_glyph->setName(glyph);
    // Hidden, the glyph takes no room in the row, and painting falls back to the place after the
    // slash.
    m_glyph->setVisible(!glyph.isEmpty());
}

void ShellBreadcrumb::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void ShellBreadcrumb::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor::fromRgba(colors.hairline));
    const QFont regular = crumbFont(font(), QFont::Normal);
    // A QRect's right() is its last pixel, left + width - 1. A back control 90 wide at 10 ends at
    // 99, so the slash box starts at 107 and a title without a glyph at 123.
    const int slashLeft = m_back->geometry().right() + 8;
    painter.setFont(regular);
    painter.setPen(QColor::fromRgba(colors.text3));
    painter.drawText(QRect(slashLeft, 0, 8, height()), Qt::AlignCenter, u"/"_s);
    int titleLeft = slashLeft + 16;
    if (m_glyph->isVisible())
        titleLeft = m_glyph->geometry().right() + 8;
    const QFont bold = crumbFont(font(), QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(QColor::fromRgba(colors.text));
    // The right margin of 16 is kept free: in a bar 600 wide, a title starting at 123 gets 461. A
    // bar too narrow gives a width of 0, never a negative one, and longer titles are elided to
    // fit.
    const QRect titleBox(titleLeft, 0, std::max(0, width() - 16 - titleLeft), height());
    painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(bold).elidedText(m_title, Qt::ElideRight, titleBox.width()));
}

} // namespace kestrovale
