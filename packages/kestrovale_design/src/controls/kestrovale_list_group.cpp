#include "kestrovale/design/controls/kestrovale_list_group.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/display_case.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

/// The rows' box: `surface` with rounded corners, the rows clipped to them.
class GroupBox : public QWidget
{
public:
    explicit GroupBox(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), KestrovaleListGroup::cornerRadius,
                               KestrovaleListGroup::cornerRadius);
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(KestrovaleColors::of(this).surface));
        painter.drawRoundedRect(QRectF(rect()), KestrovaleListGroup::cornerRadius,
                                KestrovaleListGroup::cornerRadius);
    }
};

} // namespace

KestrovaleListGroup::KestrovaleListGroup(std::optional<QString> header, QList<QWidget *> children,
                                         QWidget *parent, ListGroupSettings settings)
    : QWidget(parent), m_box(new GroupBox(this))
{
    setFocusPolicy(Qt::NoFocus);
    const QMarginsF safe = settings.safeArea.value_or(safeAreaInsets(this));
    m_insets = clearOfCutout(QMarginsF(sideInset, 0, sideInset, 0), safe);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(m_insets.toMargins());
    column->setSpacing(0);
    if (header) {
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 13);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        auto *text = new WrappingText(DisplayCase::toDisplayUpperCase(*header), font, std::nullopt);
        text->setColorSource([](const QWidget *at) { return KestrovaleColors::of(at).label2; });
        auto *label = new KestrovaleHelpLabel(nullptr, text);
        auto *holder = new QWidget(this);
        auto *inset = new QVBoxLayout(holder);
        inset->setContentsMargins(16, 0, 16, 7);
        inset->addWidget(label);
        m_header = label;
        column->addWidget(holder, 0, Qt::AlignLeading);
    }
    auto *rows = new QVBoxLayout(m_box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (QWidget *child : children)
        rows->addWidget(child);
    column->addWidget(m_box);
}

void KestrovaleListGroup::paintEvent(QPaintEvent *)
{
    const KestrovaleColors &colors = KestrovaleColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBoxShadows(painter, QRectF(m_box->geometry()), cornerRadius, colors.cardShadow);
}

} // namespace kestrovale
