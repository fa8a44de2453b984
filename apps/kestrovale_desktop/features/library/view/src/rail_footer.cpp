/*
 * Builds the foot of the rail: a tappable row with a painted icon and label, and a wrapped hint
 * under it. The constructor leaves both texts empty and the tap unset, so the owner has to call
 * retranslate, again after each change of language, and setOnAddDevice. The label lets the mouse
 * through, so hovers and clicks belong to the HoverRow that holds it.
 */
#include "rail_footer.h"

#include "rail_hint.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double iconSize = 17;
constexpr double iconGap = 10;

/// The inside of the add-a-device row: the accent "plusCircle" and the
/// label on one line, cut with an ellipsis.
class AddDeviceLabel final : public QWidget
{
public:
    explicit AddDeviceLabel(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setText(const QString &text)
    {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCardIcon(painter, u"plusCircle"_s, QPointF(0, (height() - iconSize) / 2), iconSize,
                      colors.accent);
        const QFont label = cardFont(font(), 13, QFont::Medium);
        // 17 + 10 = 27: the label starts there and is cut at the width that remains.
        const double left = iconSize + iconGap;
        paintCardLine(painter, m_text, label, colors.text,
                      QPointF(left, (height() - QFontMetricsF(label).height()) / 2), width() - left);
    }

private:
    QString m_text;
};

} // namespace

RailFooter::RailFooter(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 12);
    column->setSpacing(6);
    m_label = new AddDeviceLabel(this);
    m_row = new HoverRow(m_label, HoverRowOptions{.onTap = {}, .selected = false, .height = rowHeight}, this);
    m_row->setObjectName(library_keys::railAddDevice.toString());
    column->addWidget(m_row);
    m_hint = new RailHint(QString(), this);
    auto *hintRow = new QHBoxLayout;
    // These 10 pixels add to the column's own 10, so the hint starts 20 pixels from the edge.
    hintRow->setContentsMargins(10, 0, 10, 0);
    hintRow->addWidget(m_hint);
    column->addLayout(hintRow);
}

void RailFooter::setOnAddDevice(std::function<void()> onAddDevice)
{
    m_row->setOnTap(std::move(onAddDevice));
}

void RailFooter::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The member is a plain QWidget because the label's type is local to this source; the
    // constructor alone sets it, so the cast holds.
    static_cast<AddDeviceLabel *>(m_label)->setText(texts.addDeviceAction());
    m_hint->setText(texts.railTrustedAuto());
}

void RailFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(desk(this).line), 0.5));
    // A pen of 0.5 centred at 0.25 covers exactly the top half pixel.
    painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}

} // namespace kestrovale
