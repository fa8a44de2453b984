#include "kestrovale/update/desk_update_icon.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

DeskUpdateIconState deskUpdateIconState(const std::optional<DeskUpdatePolicy> &policy,
                                        std::optional<qint64> installedBuild, bool wallShowing)
{
    if (!policy)
        return DeskUpdateIconState::hidden;
    switch (policy->state) {
    case DeskUpdateState::required:
        return wallShowing ? DeskUpdateIconState::hidden : DeskUpdateIconState::required;
    case DeskUpdateState::optional:
        return installedBuild && *installedBuild < policy->latest ? DeskUpdateIconState::available
                                                                  : DeskUpdateIconState::hidden;
    case DeskUpdateState::ok:
        break;
    }
    return DeskUpdateIconState::hidden;
}

DeskUpdateIcon::DeskUpdateIcon(DeskUpdateGate &gate, DeskUpdateWindowShowing &wallShowing,
                               DeskUpdateLaunch launch, QWidget *parent)
    : QWidget(parent), m_gate(gate), m_wallShowing(wallShowing), m_launch(std::move(launch)),
      m_button(new DeskIconButton(
          u"download"_s, [this] { openDeskUpdatePage(m_gate, m_launch); },
          DeskIconButtonOptions{.iconSize = 18, .boxSize = 30}, this))
{
    m_button->setObjectName(u"desk-update-icon"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_gateChanged = gate.observe([this] { refresh(); });
    m_wallChanged = wallShowing.observe([this] { refresh(); });
    refresh();
}

QSize DeskUpdateIcon::sizeHint() const
{
    return m_state == DeskUpdateIconState::hidden ? QSize(0, 0) : m_button->sizeHint();
}

void DeskUpdateIcon::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void DeskUpdateIcon::refresh()
{
    m_state = deskUpdateIconState(m_gate.policy(), m_gate.build(), m_wallShowing.value());
    const l10n::AppLocalizations *texts = l10n::AppLocalizations::of(this);
    switch (m_state) {
    case DeskUpdateIconState::required:
        m_button->setAccented(false);
        m_button->setColor(requiredColor);
        m_button->setTooltip(texts ? std::optional(texts->appUpdateRequiredIcon()) : std::nullopt);
        break;
    case DeskUpdateIconState::available:
        m_button->setColor(std::nullopt);
        m_button->setAccented(true);
        m_button->setTooltip(texts ? std::optional(texts->appUpdateAvailableIcon()) : std::nullopt);
        break;
    case DeskUpdateIconState::hidden:
        break;
    }
    m_button->setVisible(m_state != DeskUpdateIconState::hidden);
    updateGeometry();
}

} // namespace kestrovale
