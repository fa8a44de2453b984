#include "kestrovale/desk/components/desk_segmented.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

constexpr double trackRadius = 9;
constexpr double trackInset = 2;
constexpr double segmentGap = 2;
constexpr double segmentInset = 12;
constexpr double segmentRadius = 7;
constexpr double iconSize = 14;
constexpr double iconGap = 5;
const ShadowList faceShadow = {BoxShadow{.color = 0x2E000000, .offsetY = 1.0, .blur = 2.0}};

} // namespace

DeskSegmentedBase::DeskSegmentedBase(QList<Segment> segments, QVariant value,
                                     std::function<void(const QVariant &)> onChanged, bool compact,
                                     bool expand, QWidget *parent)
    : DeskControl(parent), m_value(std::move(value)), m_onChanged(std::move(onChanged)), m_compact(compact),
      m_expand(expand)
{
    setSegments(std::move(segments));
}

void DeskSegmentedBase::setSegments(QList<Segment> segments)
{
    m_segments = std::move(segments);
    while (m_faces.size() < m_segments.size())
        m_faces.append(new ColorTween(this, faceMs));
    while (m_faces.size() > m_segments.size())
        delete m_faces.takeLast();
    setSizePolicy(m_expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    retarget();
    updateGeometry();
    update();
}

void DeskSegmentedBase::setSelectedValue(QVariant value)
{
    m_value = std::move(value);
    retarget();
    updateGeometry();
    update();
}

void DeskSegmentedBase::setChangeCallback(std::function<void(const QVariant &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DeskSegmentedBase::setCompact(bool compact)
{
    m_compact = compact;
    updateGeometry();
    update();
}

void DeskSegmentedBase::setExpand(bool expand)
{
    m_expand = expand;
    setSizePolicy(m_expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

int DeskSegmentedBase::selectedIndex() const
{
    for (int index = 0; index < count(); ++index)
        if (m_segments[index].value == m_value)
            return index;
    return -1;
}

void DeskSegmentedBase::retarget()
{
    if (!hasPalette())
        return;
    const DeskColors &colors = desk(this);
    const int selected = selectedIndex();
    for (int index = 0; index < count(); ++index)
        m_faces[index]->setTarget(index == selected ? colors.control : (colors.control & 0x00FFFFFF));
}

QFont DeskSegmentedBase::labelFont(bool selected) const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, m_compact ? 12 : 12.5);
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

double DeskSegmentedBase::naturalWidth(int index) const
{
    const Segment &segment = m_segments[index];
    const double icon = segment.icon ? iconSize + iconGap : 0;
    const QFontMetricsF metrics(labelFont(index == selectedIndex()));
    return std::ceil(2 * segmentInset + icon + metrics.horizontalAdvance(segment.label));
}

QSize DeskSegmentedBase::sizeHint() const
{
    double width = 2 * trackInset;
    for (int index = 0; index < count(); ++index)
        width += naturalWidth(index) + (index > 0 ? segmentGap : 0);
    const double height = (m_compact ? 26 : 30) + 2 * trackInset;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(height));
}

QSize DeskSegmentedBase::minimumSizeHint() const
{
    return m_expand ? QSize(static_cast<int>(2 * trackInset), sizeHint().height()) : sizeHint();
}

QRectF DeskSegmentedBase::segmentRect(int index) const
{
    const double height = m_compact ? 26 : 30;
    const double gaps = segmentGap * std::max(0, count() - 1);
    double x = trackInset;
    if (m_expand) {
        const double share = count() > 0 ? (width() - 2 * trackInset - gaps) / count() : 0;
        return QRectF(x + index * (share + segmentGap), trackInset, share, height);
    }
    for (int before = 0; before < index; ++before)
        x += naturalWidth(before) + segmentGap;
    return QRectF(x, trackInset, naturalWidth(index), height);
}

void DeskSegmentedBase::tapped(QPointF at)
{
    for (int index = 0; index < count(); ++index)
        if (segmentRect(index).contains(at) && m_onChanged) {
            const auto onChanged = m_onChanged;
            onChanged(m_segments[index].value);
            return;
        }
}

void DeskSegmentedBase::paintEvent(QPaintEvent *)
{
    retarget();
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.fill2));
    const double trackWidth = m_expand ? width() : sizeHint().width();
    painter.drawRoundedRect(QRectF(0, 0, trackWidth, height()), trackRadius, trackRadius);
    const int selected = selectedIndex();
    for (int index = 0; index < count(); ++index) {
        const QRectF box = segmentRect(index);
        const QRgb face = m_faces[index]->value();
        if (qAlpha(face) > 0) {
            // The shadow fades with the face.
            ShadowList shadow = faceShadow;
            shadow[0].color = (shadow[0].color & 0x00FFFFFF)
                | (static_cast<QRgb>(qAlpha(shadow[0].color) * qAlpha(face) / 255) << 24);
            paintBoxShadows(painter, box, segmentRadius, shadow);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(face));
            painter.drawRoundedRect(box, segmentRadius, segmentRadius);
        }
        const Segment &segment = m_segments[index];
        const bool isSelected = index == selected;
        const QColor ink = QColor::fromRgba(isSelected ? colors.text : colors.text2);
        const QFont font = labelFont(isSelected);
        const double icon = segment.icon ? iconSize + iconGap : 0;
        const double labelWidth = std::min(QFontMetricsF(font).horizontalAdvance(segment.label),
                                           box.width() - 2 * segmentInset - icon);
        double x = box.left() + (box.width() - icon - labelWidth) / 2;
        if (segment.icon) {
            paintVectorIcon(painter, deskIconPath(*segment.icon), QPointF(x, box.center().y() - iconSize / 2),
                            iconSize, ink, iconGridStroke, isFilledByDefault(*segment.icon));
            x += icon;
        }
        painter.setFont(font);
        painter.setPen(ink);
        const QString shown = QFontMetricsF(font).elidedText(segment.label, Qt::ElideRight,
                                                             std::max(0.0, labelWidth) + 0.5);
        painter.drawText(QRectF(x, box.top(), std::max(0.0, labelWidth) + 1, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    }
}

} // namespace kestrovale
