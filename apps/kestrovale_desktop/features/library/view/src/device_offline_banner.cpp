/*
 * Shows a strip about a device's connection, with a mark, a line of text and up to two buttons.
 * OfflineBannerModel decides what it says: each change it signals runs rebuild, which copies the
 * model's look into the child widgets and repaints the tinted background. Button clicks go back to
 * the model, closing the loop.
 */
#include "kestrovale/library_view/device_offline_banner.h"

#include "spinning_ring.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int markSize = 16;

// Replaces the colour's own alpha rather than multiplying it.
QColor withOpacity(QRgb color, double opacity)
{
    QColor made = QColor::fromRgba(color);
    made.setAlphaF(opacity);
    return made;
}

} // namespace

DeviceOfflineBanner::DeviceOfflineBanner(OfflineBannerInputs inputs, std::shared_ptr<TimerSource> timers,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(library_keys::offlineBanner.toString());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 10, 9);
    row->setSpacing(10);
    // The ring and the icon share the leading place; rebuild shows exactly one of them.
    m_ring = new SpinningRing(0, markSize, this);
    m_icon = new DeskIcon(DeskIconSpec{.name = u"wifiOff"_s, .size = markSize, .color = amber}, this);
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_text = deskTextLine(this, 13, QFont::Medium);
    m_text->setObjectName(library_keys::offlineBannerText.toString());
    // The text takes the spare width, which pushes the buttons to the trailing end.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    // The button starts without a label, which rebuild supplies. Its callback reads m_model only
    // when clicked, so it may be made before the model.
    m_reconnect = new DeskButton(
        QString(), [this] { m_model->reconnect(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"reconnect"_s},
        this);
    m_reconnect->setObjectName(library_keys::offlineBannerReconnect.toString());
    m_pairAgain = new DeskButton(
        QString(), [this] { m_model->pairAgain(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"plusCircle"_s},
        this);
    m_pairAgain->setObjectName(library_keys::offlineBannerPairAgain.toString());
    row->addWidget(m_reconnect, 0, Qt::AlignVCenter);
    row->addWidget(m_pairAgain, 0, Qt::AlignVCenter);

    // Without a timer source the system one is used. The model is made after the widgets, because
    // the first rebuild touches them all.
    m_model = new OfflineBannerModel(std::move(inputs), timers ? std::move(timers) : TimerSource::system(),
                                     this);
    connect(m_model, &OfflineBannerModel::changed, this, &DeviceOfflineBanner::rebuild);
    rebuild();
}

// The model goes with the strip, and with it the stall timer.
DeviceOfflineBanner::~DeviceOfflineBanner() = default;

void DeviceOfflineBanner::setInputs(OfflineBannerInputs inputs)
{
    m_model->setInputs(std::move(inputs));
}

QRgb DeviceOfflineBanner::tone() const
{
    return m_accentTone ? desk(this).accent : amber;
}

bool DeviceOfflineBanner::ringTurning() const
{
    // A hidden strip counts as not turning, since isVisible also depends on the parents.
    return m_ring->isVisible() && m_ring->isTurning();
}

void DeviceOfflineBanner::rebuild()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const OfflineBannerLook look = m_model->look(texts);
    // Must be set before tone() is called, which reads it here and again when painting.
    m_accentTone = look.accentTone;
    const QRgb shade = tone();
    // An empty icon name is the model's way of asking for the ring.
    const bool spinning = look.icon.isEmpty();
    m_ring->setColor(shade);
    m_ring->setVisible(spinning);
    if (!spinning) {
        m_icon->setName(look.icon);
        m_icon->setColor(shade);
    }
    m_icon->setVisible(!spinning);
    m_text->setText(look.text);
    setDeskInk(m_text, desk(this).ink(shade));
    m_reconnect->setLabel(texts.reconnect());
    m_reconnect->setVisible(look.reconnectButton);
    m_pairAgain->setLabel(texts.pairAgain());
    m_pairAgain->setVisible(look.pairAgainButton);
    // The background is painted from the tone, so it needs a repaint of its own when the tone
    // changes.
    update();
}

void DeviceOfflineBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb shade = tone();
    painter.setPen(QPen(withOpacity(shade, borderOpacity), 1));
    painter.setBrush(withOpacity(shade, fillOpacity));
    // The half-pixel inset keeps the one-pixel border inside the strip.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void DeviceOfflineBanner::changeEvent(QEvent *event)
{
    // Labels and colours are copied into the children, so a new language or palette must be
    // applied by a rebuild.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
