#include "kestrovale/display_windows/cast_lost_overlay.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace kestrovale {

using namespace Qt::StringLiterals;

CastLostOverlay::CastLostOverlay(AppEngine &engine, std::shared_ptr<WallClock> wallClock, QWidget *child,
                                 QWidget *parent)
    : QWidget(parent), m_engine(engine), m_wallClock(std::move(wallClock)), m_child(child)
{
    m_child->setParent(this);
    m_banner = new QWidget(this);
    m_banner->setObjectName(u"cast-lost-banner"_s);
    m_banner->setAttribute(Qt::WA_StyledBackground);
    m_banner->setStyleSheet(u"#cast-lost-banner { background: rgba(28, 28, 30, 235); border-radius: 14px }"
                            " QLabel { color: white }"_s);
    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(16, 12, 16, 12);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_title = new QLabel(m_banner);
    QFont bold = m_title->font();
    bold.setPixelSize(15);
    bold.setBold(true);
    m_title->setFont(bold);
    column->addWidget(m_title);
    m_detail = new QLabel(m_banner);
    m_detail->setObjectName(u"cast-lost-name"_s);
    column->addWidget(m_detail);
    row->addLayout(column, 1);
    m_countdown = new QLabel(m_banner);
    m_countdown->setObjectName(u"cast-lost-countdown"_s);
    QFont digits = m_countdown->font();
    digits.setPixelSize(17);
    digits.setStyleHint(QFont::Monospace);
    m_countdown->setFont(digits);
    row->addWidget(m_countdown);
    m_banner->hide();
}

CastLostOverlay::~CastLostOverlay()
{
    if (m_ticks)
        m_engine.timers().cancel(*m_ticks);
}

QWidget *CastLostOverlay::banner() const
{
    return m_banner->isHidden() ? nullptr : m_banner;
}

std::optional<qint64> CastLostOverlay::secondsLeft() const
{
    if (!m_deadline)
        return std::nullopt;
    const qint64 ms = std::max<qint64>(
        0, m_deadline->toMSecsSinceEpoch() - m_wallClock->currentUtc().millisecondsSinceEpoch());
    return (ms + 999) / 1000;
}

void CastLostOverlay::setLost(std::optional<QDateTime> deadline, const QString &name)
{
    if (deadline != m_deadline)
        m_elapsed = false;
    m_deadline = deadline;
    m_title->setText(l10n::l10n(this).castLostTitle());
    m_detail->setText(name);
    m_detail->setVisible(!name.isEmpty());
    if (!deadline) {
        if (m_ticks)
            m_engine.timers().cancel(*m_ticks);
        m_ticks.reset();
        m_banner->hide();
        return;
    }
    if (!m_ticks)
        m_ticks = m_engine.timers().periodic(std::chrono::seconds(1), [this] { tick(); });
    m_banner->show();
    tick();
    place();
}

void CastLostOverlay::tick()
{
    const std::optional<qint64> left = secondsLeft();
    if (!left)
        return;
    m_countdown->setText(u"%1:%2"_s.arg(*left / 60).arg(*left % 60, 2, 10, QLatin1Char('0')));
    if (*left == 0 && !m_elapsed) {
        m_elapsed = true;
        if (m_ticks)
            m_engine.timers().cancel(*m_ticks);
        m_ticks.reset();
        if (onElapsed)
            onElapsed();
    }
}

void CastLostOverlay::place()
{
    m_child->setGeometry(rect());
    const int width = std::min(maxBannerWidth, this->width() - 2 * sideInset);
    const int height = m_banner->sizeHint().height();
    m_banner->setGeometry((this->width() - width) / 2, this->height() - bottomInset - height, width, height);
    m_banner->raise();
}

void CastLostOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace kestrovale
