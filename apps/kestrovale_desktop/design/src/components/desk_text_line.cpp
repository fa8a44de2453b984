#include "kestrovale/desk/components/desk_text_line.h"

#include "kestrovale/design/theme/font_size.h"

#include <QLabel>
#include <QPalette>

namespace kestrovale {

QLabel *deskTextLine(QWidget *parent, double size, QFont::Weight weight)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    setLogicalPixelSize(font, size);
    font.setWeight(weight);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel *deskTextLine(const QString &text, double size, QFont::Weight weight, QRgb color, QWidget *parent)
{
    QLabel *label = deskTextLine(parent, size, weight);
    label->setText(text);
    setDeskInk(label, color);
    return label;
}

void setDeskInk(QLabel *label, QRgb color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
}

} // namespace kestrovale
