/*
 * Keeps a cast icon in step with the show model and hides it when there is nothing to tell. Model
 * changes, and the editor opening or closing, lead to follow(), which pushes the indicator and
 * sets the visibility. A theme change goes through remake(), which swaps the icon and then calls
 * follow() to fill in the new one.
 */
#include "kestrovale/devices/titlebar_cast_icon.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/cast_indicator_icon.h"
#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/device_indicators.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QVBoxLayout>

namespace kestrovale {

TitlebarCastIcon::TitlebarCastIcon(DesktopShowModel *model, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_model(model), m_onTap(std::move(onTap))
{
    auto *holder = new QVBoxLayout(this);
    holder->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The icon's colours are fixed when it is made: a new theme makes it anew.
    if (DeskThemeScope *scope = DeskThemeScope::of(this))
        m_theme = connect(scope, &DeskThemeScope::colorsChanged, this, &TitlebarCastIcon::remake);
    // Made before the observer is registered, so the first state is shown without waiting for a
    // model change.
    remake();
    m_listening = model->observe([this] { follow(); });
}

TitlebarCastIcon::~TitlebarCastIcon()
{
    // Cut before the members are destroyed, so a theme change can't call remake() on a
    // half-destroyed object. Without a scope the connection is empty and this does nothing.
    disconnect(m_theme);
}

void TitlebarCastIcon::setEditorOpen(bool open)
{
    m_editorOpen = open;
    follow();
}

void TitlebarCastIcon::remake()
{
    const DeskColors &colors = desk(this);
    const CastIndicatorColours colours{.idle = QColor::fromRgba(colors.text),
                                       .active = QColor::fromRgba(colors.accent),
                                       .plate = QColor::fromRgba(colors.titlebar)};
    delete m_icon;
    m_icon = new CastIndicatorIcon(colours, this);
    // The callback may be empty, and calling an empty std::function throws.
    m_icon->setOnTap([this] {
        if (m_onTap)
            m_onTap();
    });
    layout()->addWidget(m_icon);
    follow();
}

void TitlebarCastIcon::follow()
{
    if (!m_model || !m_icon)
        return;
    const ShowPhase phase = m_model->phase();
    const CastIndicator indicator = CastIndicator::of(phase, m_model->rows());
    m_icon->setIndicator(indicator,
                         DesktopDevicesStrings(l10n::l10n(this)).castIcon(indicator.live, indicator.showing));
    // Idle with the editor closed hides the icon; idle with it open still shows it.
    setVisible(m_editorOpen || phase != ShowPhase::idle);
}

} // namespace kestrovale
