/*
 * Keeps a wrapped page at full size and, while a deadline is set, shows a countdown banner over
 * its lower part. setLost drives the state: the first deadline builds the banner, a later one
 * updates that same banner, and no deadline deletes it. A null m_banner therefore means that
 * nothing is lost, and secondsLeft and place both test for it. Geometry is set in place, which
 * runs after the banner is made and on resize.
 */
#include "kestrovale/display_windows/cast_lost_overlay.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/lost_leader_banner.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <algorithm>

namespace kestrovale {

using namespace Qt::StringLiterals;

CastLostOverlay::CastLostOverlay(AppEngine &engine, std::shared_ptr<WallClock> wallClock, QWidget *child,
                                 QWidget *parent)
    : QWidget(parent), m_engine(engine), m_wallClock(std::move(wallClock)), m_child(child)
{
    // The overlay takes the page over as its Qt child, so deleting the overlay deletes the page
    // too.
    m_child->setParent(this);
}

CastLostOverlay::~CastLostOverlay() = default;

QWidget *CastLostOverlay::banner() const
{
    return m_banner;
}

std::optional<qint64> CastLostOverlay::secondsLeft() const
{
    if (!m_banner)
        return std::nullopt;
    return m_banner->secondsLeft();
}

void CastLostOverlay::setLost(std::optional<QDateTime> deadline, const QString &name)
{
    const std::optional<QString> detail = name.isEmpty() ? std::nullopt : std::optional(name);
    if (!deadline) {
        // Gone at once: a hidden banner would still count down and expire.
        delete m_banner;
        m_banner = nullptr;
        return;
    }
    if (m_banner) {
        m_banner->setDetail(detail);
        m_banner->setDeadline(*deadline);
        return;
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_banner = new LostLeaderBanner(
        texts.castLostTitle(), detail, *deadline, DesktopDevicesStrings(texts),
        [this] {
            if (onElapsed)
                onElapsed();
        },
        m_wallClock, m_engine.timers(), this);
    m_banner->setObjectName(u"cast-lost-banner"_s);
    // The banner is read over any text, in the dark desk colours.
    DeskThemeScope::install(m_banner, DeskColors::dark());
    m_banner->show();
    place();
}

void CastLostOverlay::place()
{
    m_child->setGeometry(rect());
    if (!m_banner)
        return;
    // In a narrow window the banner gives up width to keep sideInset free on both sides.
    // heightForWidth is -1 for a widget whose height does not depend on its width; the size hint
    // then gives the height.
    const int width = std::min(maxBannerWidth, this->width() - 2 * sideInset);
    const int height = m_banner->heightForWidth(width) > 0 ? m_banner->heightForWidth(width)
                                                           : m_banner->sizeHint().height();
    m_banner->setGeometry((this->width() - width) / 2, this->height() - bottomInset - height, width, height);
    m_banner->raise();
}

void CastLostOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace kestrovale
