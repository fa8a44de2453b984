/*
 * Shows device presence as a toolbar glyph: its colour tells whether a linked device is online,
 * and a small corner mark appears during transfers. setIndicator applies each update, setting the
 * label and glyph first and then adding, recolouring or removing the mark.
 */
#include "kestrovale/devices/devices_indicator_icon.h"

#include "kestrovale/desk/icons/desk_icon.h"

#include <QPainter>

namespace kestrovale {

namespace {

// A rounded plate holding the swap glyph, so that it reads over the devices glyph.
class TransferMark : public QWidget
{
public:
    // The plate colour is fixed for the life of the mark; setColour changes only the swap glyph.
    TransferMark(QColor colour, QColor plate) : m_plate(plate)
    {
        setObjectName(QStringLiteral("devices-transfer-mark"));
        // The mark lies over the icon and must not take its clicks or hover.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(DevicesIndicatorIcon::markSize, DevicesIndicatorIcon::markSize);
        m_glyph = new DeskIcon(DeskIconSpec{.name = QStringLiteral("swap_horiz"),
                                            .size = DevicesIndicatorIcon::markGlyphSize,
                                            .color = colour.rgba(),
                                            // The desk icons' usual stroke fades to a trace at 8 px.
                                            .stroke = 2.4},
                               this);
        const int corner = (DevicesIndicatorIcon::markSize - DevicesIndicatorIcon::markGlyphSize) / 2;
        m_glyph->move(corner, corner);
    }

    void setColour(QColor colour) { m_glyph->setColor(colour.rgba()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_plate);
        painter.drawRoundedRect(rect(), 3, 3);
    }

private:
    QColor m_plate;
    DeskIcon *m_glyph;
};

} // namespace

DevicesIndicatorIcon::DevicesIndicatorIcon(DevicesIndicatorColours colours, QWidget *parent)
    : ToolbarGlyph(QStringLiteral("devices"), colours.idle, colours.plate, parent), m_colours(colours)
{
    setObjectName(QStringLiteral("titlebar-devices"));
}

void DevicesIndicatorIcon::setIndicator(const DevicesIndicator &indicator, const QString &label)
{
    m_indicator = indicator;
    setLabel(label);
    // Glyph and mark share this colour, so a transfer with no linked device online shows its mark
    // in the idle colour.
    const QColor colour = indicator.linkedOnline ? m_colours.active : m_colours.idle;
    setGlyph(QStringLiteral("devices"), colour);
    // A mark already in place is kept and recoloured, so updates during a transfer do not rebuild
    // the widget. With no mark yet, the cast yields null and a new one is made. TransferMark
    // declares no Q_OBJECT, so dynamic_cast is used where qobject_cast could not tell it apart.
    if (!indicator.transferring)
        setCornerMark(nullptr);
    else if (auto *mark = dynamic_cast<TransferMark *>(cornerMark()))
        mark->setColour(colour);
    else
        setCornerMark(new TransferMark(colour, m_colours.plate));
}

} // namespace kestrovale
