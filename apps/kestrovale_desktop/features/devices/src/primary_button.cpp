#include "primary_button.h"

#include "busy_spinner.h"

#include "kestrovale/desk/components/desk_button.h"

#include <QBoxLayout>
#include <QEvent>

namespace kestrovale {

namespace {
// An icon name the desk icons do not hold: the button keeps the icon's
// square before its label, empty, and the spinner stands in it, so the
// spinner and the label are centred together.
const QString spinnerSlot = QStringLiteral("busy-spinner-slot");
} // namespace

PrimaryButton::PrimaryButton(QString label, QRgb colour, std::function<void()> onPressed, bool busy,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 16);
    m_button = new DeskButton(std::move(label), std::move(onPressed),
                              DeskButtonOptions{.kind = DeskButtonKind::filled,
                                                .size = DeskButtonSize::lg,
                                                .icon = busy ? std::optional<QString>(spinnerSlot)
                                                             : std::nullopt,
                                                .color = colour,
                                                .expand = true,
                                                .multiline = true},
                              this);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_button);
    if (busy) {
        m_spinner = new BusySpinner(0xFFFFFFFF, m_button);
        m_button->installEventFilter(this);
    }
}

void PrimaryButton::placeSpinner()
{
    if (!m_spinner)
        return;
    const DeskButtonMetrics metrics = deskButtonMetrics(m_button->options().size);
    const QRectF label = m_button->labelRect();
    const double slotLeft = label.left() - metrics.iconGap - metrics.iconSize;
    const double x = slotLeft + (metrics.iconSize - BusySpinner::side) / 2;
    m_spinner->move(static_cast<int>(x), static_cast<int>((m_button->height() - BusySpinner::side) / 2));
}

bool PrimaryButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::Resize)
        placeSpinner();
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
