#include "kestrovale/desk/components/desk_ink_label.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QEvent>

namespace kestrovale {

DeskInkLabel::DeskInkLabel(const QString &text, double size, QFont::Weight weight, Role role, QWidget *parent)
    : QLabel(text, parent), m_role(std::move(role))
{
    QFont shown = font();
    setLogicalPixelSize(shown, size);
    shown.setWeight(weight);
    setFont(shown);
    setTextFormat(Qt::PlainText);
    // Inside a scroll area's viewport a label would draw in `Text`; the ink
    // is set on `WindowText`.
    setForegroundRole(QPalette::WindowText);
    restyle();
}

void DeskInkLabel::setRole(Role role)
{
    m_role = std::move(role);
    m_ink = 0;
    restyle();
}

void DeskInkLabel::setWeight(QFont::Weight weight)
{
    if (font().weight() == weight)
        return;
    QFont shown = font();
    shown.setWeight(weight);
    setFont(shown);
}

bool DeskInkLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        restyle();
        break;
    default:
        break;
    }
    return handled;
}

void DeskInkLabel::restyle()
{
    if (!m_role || !DeskThemeScope::of(this))
        return;
    const QRgb wanted = m_role(desk(this));
    if (wanted == m_ink)
        return;
    m_ink = wanted;
    setDeskInk(this, wanted);
}

} // namespace kestrovale
