#include "kestrovale/design/notices/kestrovale_notice_host.h"

#include "design_log.h"
#include "kestrovale/design/notices/kestrovale_notice.h"
#include "kestrovale/design/tokens/motion.h"
#include "notices/frame_phase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QRegion>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace kestrovale {

namespace {

constexpr int placementMs = 260;

/// Every host alive, oldest first.
QList<KestrovaleNoticeHost *> &registeredHosts()
{
    static QList<KestrovaleNoticeHost *> hosts;
    return hosts;
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

NoticePlacement between(const NoticePlacement &a, const NoticePlacement &b, double t)
{
    return {.left = lerp(a.left, b.left, t),
            .right = lerp(a.right, b.right, t),
            .topLimit = lerp(a.topLimit, b.topLimit, t),
            .bottomLine = lerp(a.bottomLine, b.bottomLine, t),
            .heightLimit = lerp(a.heightLimit, b.heightLimit, t),
            .widthLimit = lerp(a.widthLimit, b.widthLimit, t)};
}

void reportNoHost(const QString &text, NoticeTone tone)
{
    // The text may hold titles and file names: it stays out of logs and reports.
    qCWarning(designLog).noquote().nospace()
        << "[kestrovale_design] while showing a notice: a notice (tone " << enumName(tone) << ", "
        << text.size() << " characters) found no KestrovaleNoticeHost to show it.\n"
        << "Create a KestrovaleNoticeHost over the main window's content when the app builds its window.";
}

} // namespace

KestrovaleNoticeHost::KestrovaleNoticeHost(QWidget *content, NoticeHostSettings settings,
                                           NoticeStyleResolver styleOf)
    : QWidget(content), m_model(std::make_unique<NoticeHostModel>(std::move(settings))),
      m_styleOf(std::move(styleOf)), m_placementMotion(new QVariantAnimation(this))
{
    Q_ASSERT(content);
    watchFramePhase();
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(content->rect());
    content->installEventFilter(this);
    registeredHosts().append(this);

    m_placementMotion->setStartValue(0.0);
    m_placementMotion->setEndValue(1.0);
    m_placementMotion->setDuration(placementMs);
    m_placementMotion->setEasingCurve(settleCurve());
    connect(m_placementMotion, &QVariantAnimation::valueChanged, this, [this] { positionCapsules(); });

    connect(m_model.get(), &NoticeHostModel::entriesChanged, this, [this] { syncCapsules(); });
    connect(m_model.get(), &NoticeHostModel::entryChanged, this, [this](NoticeId id) {
        if (KestrovaleNotice *capsule = capsuleOf(id))
            capsule->update();
        positionCapsules();
    });
    connect(m_model.get(), &NoticeHostModel::frameTick, this, [this] { positionCapsules(); });
    connect(m_model.get(), &NoticeHostModel::presented, this, [this](NoticeId id) {
        syncCapsules();
        if (KestrovaleNotice *capsule = capsuleOf(id))
            capsule->announce();
    });
    hide();
}

KestrovaleNoticeHost::~KestrovaleNoticeHost()
{
    registeredHosts().removeAll(this);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // The capsules read the model as they go: they go first.
    for (KestrovaleNotice *capsule : std::as_const(m_capsules))
        delete capsule;
    m_capsules.clear();
    m_model.reset();
}

KestrovaleNoticeHost *KestrovaleNoticeHost::maybeOf(const QWidget *context)
{
    for (const QWidget *at = context; at; at = at->parentWidget()) {
        if (auto *host = qobject_cast<KestrovaleNoticeHost *>(const_cast<QWidget *>(at)))
            return host;
        if (auto *host = at->findChild<KestrovaleNoticeHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return lastRegistered();
}

KestrovaleNoticeHost *KestrovaleNoticeHost::lastRegistered()
{
    const auto &hosts = registeredHosts();
    return hosts.isEmpty() ? nullptr : hosts.last();
}

void KestrovaleNoticeHost::handOver(NoticeRequest request)
{
    if (!inFramePhase()) {
        m_model->handOver(std::move(request));
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [host = QPointer<KestrovaleNoticeHost>(this), request = std::move(request)]() mutable {
                           if (host)
                               host->m_model->handOver(std::move(request));
                           else
                               request.handle.complete(NoticeEnd::closed);
                       });
}

KestrovaleNoticeStyle KestrovaleNoticeHost::styleFor(const QWidget *context) const
{
    return m_styleOf(context ? context : this);
}

KestrovaleNotice *KestrovaleNoticeHost::capsuleOf(NoticeId id) const
{
    return m_capsules.value(id);
}

NoticePlacement KestrovaleNoticeHost::placement() const
{
    if (m_placementMotion->state() == QAbstractAnimation::Running || m_placementMotion->currentTime() > 0)
        return between(m_from, m_to, m_placementMotion->currentValue().toDouble());
    return m_to;
}

NoticePlacement KestrovaleNoticeHost::targetPlacement() const
{
    const auto current = m_model->current();
    const QList<NoticeId> onScreen = m_model->onScreen();
    std::optional<NoticeEntryInfo> styled;
    if (current)
        styled = m_model->entry(*current);
    else if (!onScreen.isEmpty())
        styled = m_model->entry(onScreen.last());
    const KestrovaleNoticeStyle style = styled ? styled->style : styleFor(this);
    // A desktop window has no safe area, system bars, keyboard inset or hinge.
    return placeNotices({.hostSize = QSizeF(size()),
                         .sideMargin = style.sideMargin,
                         .bottomGap = style.bottomGap,
                         .maxWidth = style.maxWidth});
}

void KestrovaleNoticeHost::placementChanged()
{
    const NoticePlacement target = targetPlacement();
    if (m_placed && target == m_to)
        return;
    const bool animate = m_placed && !m_model->settings().reducedMotion() && isVisible();
    m_from = placement();
    m_to = target;
    m_placed = true;
    m_placementMotion->stop();
    if (animate) {
        m_placementMotion->start();
    } else {
        m_placementMotion->setCurrentTime(0);
    }
}

void KestrovaleNoticeHost::syncCapsules()
{
    const QList<NoticeId> onScreen = m_model->onScreen();
    for (auto it = m_capsules.begin(); it != m_capsules.end();) {
        if (!onScreen.contains(it.key())) {
            delete it.value();
            it = m_capsules.erase(it);
        } else {
            ++it;
        }
    }
    for (NoticeId id : onScreen) {
        if (!m_capsules.contains(id)) {
            auto *capsule = new KestrovaleNotice(m_model.get(), id, this);
            m_capsules.insert(id, capsule);
            capsule->show();
        }
    }
    // Arrival order is stacking order: the newest on top.
    for (NoticeId id : onScreen)
        m_capsules.value(id)->raise();
    setVisible(!onScreen.isEmpty());
    if (!onScreen.isEmpty())
        raise();
    // The area follows the style of the current notice.
    if (m_placed && !onScreen.isEmpty())
        placementChanged();
    positionCapsules();
}

void KestrovaleNoticeHost::positionCapsules()
{
    if (m_capsules.isEmpty()) {
        clearMask();
        return;
    }
    if (!m_placed)
        placementChanged();
    const NoticePlacement area = placement();
    QRegion input;
    for (KestrovaleNotice *capsule : std::as_const(m_capsules)) {
        capsule->setLimits(area.widthLimit, area.heightLimit);
        const NoticeMotionFrame frame = m_model->frame(capsule->id());
        const QSizeF size = capsule->capsuleLayout().size;
        const QRectF rect = area.capsuleRect(size).translated(0.0, frame.shift);
        const QMargins margins = capsule->shadowMargins();
        const QRect geometry = QRect(QPoint(int(std::floor(rect.left())), int(std::floor(rect.top()))),
                                     QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))))
                                   .marginsAdded(margins);
        if (capsule->geometry() != geometry)
            capsule->setGeometry(geometry);
        capsule->update();
        const auto entry = m_model->entry(capsule->id());
        if (entry && !entry->leaving)
            input += geometry.marginsRemoved(margins);
    }
    // Only the capsules take the pointer; the screens below get the rest.
    setMask(input.isEmpty() ? QRegion(0, 0, 1, 1) : input);
}

bool KestrovaleNoticeHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            placementChanged();
            positionCapsules();
        } else if (event->type() == QEvent::ChildAdded && isVisible()) {
            QTimer::singleShot(0, this, [this] { raise(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

KestrovaleNotices KestrovaleNotices::of(const QWidget *context)
{
    KestrovaleNotices notices;
    notices.m_host = KestrovaleNoticeHost::maybeOf(context);
    if (notices.m_host)
        notices.m_style = notices.m_host->styleFor(context);
    return notices;
}

KestrovaleNoticeHandle KestrovaleNotices::show(const QString &text, NoticeTone tone,
                                               std::optional<KestrovaleNoticeAction> action) const
{
    KestrovaleNoticeHandle handle;
    KestrovaleNoticeHost *host = m_host ? m_host.data() : KestrovaleNoticeHost::lastRegistered();
    if (!host) {
        reportNoHost(text, tone);
        handle.complete(NoticeEnd::closed);
        return handle;
    }
    host->handOver({.text = text,
                    .tone = tone,
                    .style = m_style ? *m_style : host->styleFor(host),
                    .action = std::move(action),
                    .handle = handle});
    return handle;
}

KestrovaleNoticeHandle showKestrovaleNotice(const QWidget *context, const QString &text, NoticeTone tone,
                                            std::optional<KestrovaleNoticeAction> action)
{
    return KestrovaleNotices::of(context).show(text, tone, std::move(action));
}

} // namespace kestrovale
