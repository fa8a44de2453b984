/*
 * Shows the voice lock's state as a round button with a paused badge and a pulse, and passes taps
 * on to onVezizAvorTapped(). The constructor looks up the core and the engine through its parent;
 * when either is missing it builds no children and takes no room. Otherwise the core's changed
 * signal drives refresh(), which reads the status through the settings' callback and brings icon,
 * colour, spoken label, badge and pulse in line with it. The accessible classes add a checked
 * state that follows the core's active() and not the status shown.
 */
#include "kestrovale/voice_lock/veziz_avor_glyph.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/voice_lock/veziz_avor_lines.h"
#include "kestrovale/voice_lock/veziz_avor_pulse.h"
#include "kestrovale/voice_lock/veziz_avor_switching.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The glyph's button, which a screen reader hears as a switch.
class GlyphButton final : public DeskIconButton
{
public:
    using DeskIconButton::DeskIconButton;

    bool toggled = false;
};

class GlyphButtonAccessible final : public QAccessibleWidget
{
public:
    explicit GlyphButtonAccessible(GlyphButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The role stays a button; checkable and checked are what let a screen reader tell on from
        // off.
        state.checkable = true;
        state.checked = static_cast<GlyphButton *>(widget())->toggled;
        return state;
    }
};

QAccessibleInterface *glyphButtonAccessibleFactory(const QString &, QObject *object)
{
    // Qt offers this factory other objects too. A null answer leaves them to the other factories,
    // and the cast finds the button by its C++ type, as the class declares no meta-object of its
    // own.
    if (auto *button = dynamic_cast<GlyphButton *>(object))
        return new GlyphButtonAccessible(button);
    return nullptr;
}

void installGlyphAccessibility()
{
    // Installed once per process, however many glyphs are made, so that the factory is not
    // registered again with each one.
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&glyphButtonAccessibleFactory);
}

/// An orange disc with an exclamation mark; never takes the pointer.
class PausedBadge final : public QWidget
{
public:
    explicit PausedBadge(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"voice-lock-paused-badge"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(VezizAvorGlyph::badgeSize, VezizAvorGlyph::badgeSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(VezizAvorGlyph::badgeColor));
        painter.drawEllipse(QRectF(rect()));
        // The mark: a stroke and a dot, in white.
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        const double middle = width() / 2.0;
        painter.drawLine(QPointF(middle, 3.0), QPointF(middle, 6.6));
        painter.drawPoint(QPointF(middle, 9.0));
    }
};

} // namespace

VezizAvorGlyph::VezizAvorGlyph(VezizAvorGlyphSettings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(u"voice-lock-glyph"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_core = vezizAvorCoreOf(this);
    const AppEngine *engine = AppEngine::of(this);
    if (!m_core || !engine) {
        // Nothing to show: no room taken, in a layout or out of one.
        setFixedSize(0, 0);
        hide();
        return;
    }
    installGlyphAccessibility();
    const int side = m_settings.compact ? compactButtonSize : buttonSize;
    auto *content = new QWidget;
    m_button = new GlyphButton(
        u"vezizAvor"_s, [this] { onVezizAvorTapped(this, m_status, m_settings.openPackChoice); },
        DeskIconButtonOptions{.iconSize = double(m_settings.compact ? compactIconSize : iconSize),
                              .boxSize = double(side),
                              .color = m_settings.iconColor},
        content);
    m_button->setObjectName(u"voice-lock-glyph-button"_s);
    m_badge = new PausedBadge(content);
    m_pulse = new VezizAvorPulse(content, engine->sharedTimers(), engine->clock(), this);
    setFixedSize(side, side);
    m_pulse->setGeometry(rect());
    connect(m_core.get(), &VoiceFocusCore::changed, this, [this] { refresh(); });
    // The first call sets the state at once; later ones wait for the core to change.
    refresh();
}

VezizAvorGlyph::~VezizAvorGlyph() = default;

void VezizAvorGlyph::refresh()
{
    if (!m_core)
        return;
    // Without a status callback the glyph shows off, whatever the core holds.
    m_status = m_settings.status ? m_settings.status() : VoiceFocusStatus::off;
    const std::optional<QString> paused = m_settings.pausedPackName ? m_settings.pausedPackName()
                                                                    : std::nullopt;
    // A missing pack and an unavailable lock change the icon but keep the full colour, while plain
    // off keeps the usual icon and fades it.
    const bool missing = m_status == VoiceFocusStatus::needsPack || m_status == VoiceFocusStatus::unavailable;
    m_button->setIcon(missing ? u"vezizAvorOff"_s : u"vezizAvor"_s);
    m_button->setOn(m_status == VoiceFocusStatus::on);
    m_button->setColor(m_status == VoiceFocusStatus::off ? withOpacity(m_settings.iconColor, offOpacity)
                                                         : m_settings.iconColor);
    const QString spoken = vezizAvorSpokenLabel(l10n::l10n(this), m_status, paused);
    m_button->setTooltip(spoken);
    m_button->setAccessibleName(spoken);
    auto *button = static_cast<GlyphButton *>(m_button);
    if (button->toggled != m_core->active()) {
        // Stored before the event goes out, because a screen reader may ask for the state while
        // handling it and must get the new value.
        button->toggled = m_core->active();
        if (QAccessible::isActive()) {
            QAccessible::State changed;
            // In a state change event this bit names which state changed, not its new value, so it
            // is true for switching off as well.
            changed.checked = true;
            QAccessibleStateChangeEvent event(m_button, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    m_badge->setVisible(m_status == VoiceFocusStatus::suspended);
    placeBadge();
    // The pulse runs only during the two transitions and stops once a settled status arrives.
    m_pulse->setActive(m_status == VoiceFocusStatus::turningOn || m_status == VoiceFocusStatus::turningOff);
}

QSize VezizAvorGlyph::sizeHint() const
{
    if (!m_core)
        return {0, 0};
    const int side = m_settings.compact ? compactButtonSize : buttonSize;
    return {side, side};
}

void VezizAvorGlyph::resizeEvent(QResizeEvent *)
{
    // The pulse and the badge are placed by hand and not by a layout, so a resize must move them.
    // Both pointers are null in a glyph that shows nothing.
    if (m_pulse)
        m_pulse->setGeometry(rect());
    placeBadge();
}

void VezizAvorGlyph::placeBadge()
{
    if (!m_badge)
        return;
    const int inset = m_settings.compact ? 2 : 6;
    // The top end corner: the right in a left-to-right layout.
    const int x = layoutDirection() == Qt::RightToLeft ? inset : width() - inset - badgeSize;
    m_badge->move(x, inset);
    // Raised so that the badge stays above its siblings in the content widget.
    m_badge->raise();
}

void VezizAvorGlyph::paintEvent(QPaintEvent *)
{
    // The faint black disc behind the button belongs to the large form only.
    if (!m_core || m_settings.compact)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(withOpacity(0xFF000000, backdropOpacity)));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace kestrovale
