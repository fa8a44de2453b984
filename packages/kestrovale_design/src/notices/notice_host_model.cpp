#include "kestrovale/design/notices/notice_host_model.h"

#include "kestrovale/design/notices/notice_lifetime.h"
#include "kestrovale/design/tokens/motion.h"

#include <QAccessible>
#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrovale {

using std::chrono::microseconds;
using std::chrono::milliseconds;

bool platformScreenReaderActive()
{
    return QAccessible::isActive();
}

namespace {

constexpr qint64 enterUs = 380'000;
constexpr qint64 exitUs = 200'000;
constexpr qint64 replacedExitUs = 140'000;
constexpr qint64 pulseUs = 280'000;
constexpr qint64 springUs = 220'000;
constexpr double dismissOffset = 28.0;
constexpr double dismissVelocity = 350.0;

/// A value moving linearly on the clock from `from` to `to`, or held.
struct Tween {
    double from = 0.0;
    double to = 0.0;
    qint64 start = 0;
    qint64 duration = 0;
    bool running = false;
    double held = 0.0;
    TimerId timer = 0;

    double value(qint64 now) const
    {
        if (!running)
            return held;
        if (duration <= 0)
            return to;
        const double f = std::clamp(double(now - start) / double(duration), 0.0, 1.0);
        return from + (to - from) * f;
    }
};

struct Entry {
    NoticeId id = 0;
    QString text;
    NoticeTone tone = NoticeTone::info;
    KestrovaleNoticeStyle style;
    std::optional<KestrovaleNoticeAction> action;
    KestrovaleNoticeHandle handle;
    bool leaving = false;
    std::optional<NoticeEnd> leftWith;
    bool sticky = false;
    milliseconds lifetime{0};

    Tween presence;
    Tween life;
    Tween pulse;
    Tween spring;
    int pointers = 0;
    bool hovered = false;
    bool dragging = false;
    bool springing = false;
    double offset = 0.0;

    std::optional<QString> actionLabel() const
    {
        return action ? std::optional<QString>(action->label) : std::nullopt;
    }
};

using EntryPtr = std::shared_ptr<Entry>;

} // namespace

struct NoticeHostModel::Private {
    NoticeHostModel *q = nullptr;
    NoticeHostSettings settings;
    QList<EntryPtr> onScreen;
    EntryPtr current;
    EntryPtr waiting;
    NoticeId lastId = 0;
    TimerId frameTimer = 0;
    QEasingCurve enterCurve = settleCurve();
    QEasingCurve leaveCurve = easeInCurve();

    qint64 now() const { return settings.clock->nowMicroseconds(); }

    EntryPtr find(NoticeId id) const
    {
        for (const EntryPtr &entry : onScreen)
            if (entry->id == id)
                return entry;
        if (waiting && waiting->id == id)
            return waiting;
        return nullptr;
    }

    EntryPtr live(NoticeId id) const
    {
        EntryPtr entry = find(id);
        return entry && !entry->leaving && entry != waiting ? entry : nullptr;
    }

    void stop(Tween &tween)
    {
        tween.held = tween.value(now());
        tween.running = false;
        if (tween.timer)
            settings.timers->cancel(std::exchange(tween.timer, 0));
    }

    void start(const EntryPtr &entry, Tween Entry::*member, double from, double to, qint64 duration,
               std::function<void(const EntryPtr &)> done)
    {
        Tween &tween = (*entry).*member;
        stop(tween);
        tween.from = from;
        tween.to = to;
        tween.start = now();
        tween.duration = std::max<qint64>(duration, 0);
        tween.held = to;
        tween.running = true;
        std::weak_ptr<Entry> weak = entry;
        tween.timer = settings.timers->singleShot(microseconds(tween.duration), [this, weak, member, done] {
            const EntryPtr alive = weak.lock();
            if (!alive)
                return;
            Tween &finished = (*alive).*member;
            finished.timer = 0;
            finished.running = false;
            finished.held = finished.to;
            if (done)
                done(alive);
        });
        ensureFrames();
    }

    bool animating() const
    {
        const qint64 at = now();
        for (const EntryPtr &entry : onScreen) {
            for (const Tween *tween : {&entry->presence, &entry->life, &entry->pulse, &entry->spring})
                if (tween->running && at < tween->start + tween->duration)
                    return true;
        }
        return false;
    }

    void ensureFrames()
    {
        if (frameTimer)
            return;
        frameTimer = settings.timers->periodic(settings.frameInterval, [this] {
            Q_EMIT q->frameTick();
            if (!animating() && frameTimer)
                settings.timers->cancel(std::exchange(frameTimer, 0));
        });
    }

    EntryPtr make(NoticeRequest request)
    {
        auto entry = std::make_shared<Entry>();
        entry->id = ++lastId;
        entry->text = std::move(request.text);
        entry->tone = request.tone;
        entry->style = std::move(request.style);
        entry->action = std::move(request.action);
        entry->handle = request.handle;
        entry->lifetime = noticeLifetimeFor(entry->text, entry->action.has_value());
        entry->life.held = 1.0;
        return entry;
    }

    void runTimer(const EntryPtr &entry, std::optional<double> from = std::nullopt)
    {
        if (entry->leaving || entry->sticky)
            return;
        stop(entry->life);
        if (from)
            entry->life.held = *from;
        if (entry->pointers > 0 || entry->hovered || entry->dragging)
            return;
        const double left = entry->life.held;
        const auto lifetimeUs = std::chrono::duration_cast<microseconds>(entry->lifetime).count();
        start(entry, &Entry::life, left, 0.0, qint64(std::llround(double(lifetimeUs) * left)),
              [this](const EntryPtr &ended) { endEntry(ended, NoticeEnd::timedOut, true); });
    }

    void present(const EntryPtr &entry)
    {
        current = entry;
        entry->sticky = entry->action.has_value() && settings.screenReaderActive();
        onScreen.append(entry);
        start(entry, &Entry::presence, 0.0, 1.0, enterUs, {});
        runTimer(entry, 1.0);
        if (entry->tone == NoticeTone::error)
            settings.hapticTap();
        Q_EMIT q->entriesChanged();
        Q_EMIT q->presented(entry->id);
    }

    void restart(const EntryPtr &entry)
    {
        runTimer(entry, 1.0);
        if (!settings.reducedMotion())
            start(entry, &Entry::pulse, 0.0, 1.0, pulseUs, {});
    }

    void drop(EntryPtr &slot)
    {
        if (const EntryPtr dropped = std::exchange(slot, nullptr)) {
            dropped->handle.complete(NoticeEnd::replaced);
            Q_EMIT q->entriesChanged();
        }
    }

    void endEntry(const EntryPtr &entry, NoticeEnd how, bool promote)
    {
        if (!entry || entry->leaving)
            return;
        entry->leaving = true;
        entry->leftWith = how;
        stop(entry->life);
        if (current == entry)
            current = nullptr;
        const double presence = entry->presence.value(now());
        const qint64 exit = how == NoticeEnd::replaced ? replacedExitUs : exitUs;
        start(entry, &Entry::presence, presence, 0.0, qint64(std::llround(double(exit) * presence)),
              [this](const EntryPtr &gone) {
                  onScreen.removeOne(gone);
                  Q_EMIT q->entriesChanged();
              });
        // Listeners may post at once: the state above is settled before they run.
        entry->handle.complete(how);
        Q_EMIT q->entryChanged(entry->id);
        if (promote && !current && waiting)
            present(std::exchange(waiting, nullptr));
        Q_EMIT q->entriesChanged();
    }

    void springBack(const EntryPtr &entry)
    {
        entry->dragging = false;
        entry->springing = true;
        start(entry, &Entry::spring, 1.0, 0.0, springUs, [this](const EntryPtr &settled) {
            settled->offset = 0.0;
            settled->springing = false;
            runTimer(settled);
        });
        runTimer(entry);
    }

    void cancelAll()
    {
        auto cancel = [this](const EntryPtr &entry) {
            for (Tween *tween : {&entry->presence, &entry->life, &entry->pulse, &entry->spring})
                if (tween->timer)
                    settings.timers->cancel(std::exchange(tween->timer, 0));
        };
        for (const EntryPtr &entry : onScreen)
            cancel(entry);
        if (waiting)
            cancel(waiting);
        if (frameTimer)
            settings.timers->cancel(std::exchange(frameTimer, 0));
    }
};

NoticeHostModel::NoticeHostModel(NoticeHostSettings settings, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->settings = std::move(settings);
}

NoticeHostModel::~NoticeHostModel()
{
    d->cancelAll();
    const EntryPtr waiting = std::exchange(d->waiting, nullptr);
    const QList<EntryPtr> onScreen = std::exchange(d->onScreen, {});
    d->current = nullptr;
    if (waiting)
        waiting->handle.complete(NoticeEnd::closed);
    for (const EntryPtr &entry : onScreen)
        entry->handle.complete(NoticeEnd::closed);
}

const NoticeHostSettings &NoticeHostModel::settings() const
{
    return d->settings;
}

void NoticeHostModel::handOver(NoticeRequest request)
{
    if (request.handle.isOver())
        return;
    const std::optional<QString> label = request.action ? std::optional<QString>(request.action->label)
                                                        : std::nullopt;
    if (const EntryPtr current = d->current; current && !current->leaving && current->text == request.text
        && current->tone == request.tone && current->actionLabel() == label) {
        const KestrovaleNoticeHandle replaced = std::exchange(current->handle, request.handle);
        current->action = std::move(request.action);
        d->restart(current);
        Q_EMIT entryChanged(current->id);
        replaced.complete(NoticeEnd::replaced);
        return;
    }
    const EntryPtr current = d->current;
    if (!current || !current->action || request.action || current->sticky) {
        const EntryPtr entry = d->make(std::move(request));
        if (current)
            d->endEntry(current, NoticeEnd::replaced, false);
        d->drop(d->waiting);
        d->present(entry);
        return;
    }
    d->drop(d->waiting);
    d->waiting = d->make(std::move(request));
    Q_EMIT entriesChanged();
}

QList<NoticeId> NoticeHostModel::onScreen() const
{
    QList<NoticeId> ids;
    for (const EntryPtr &entry : d->onScreen)
        ids.append(entry->id);
    return ids;
}

std::optional<NoticeId> NoticeHostModel::current() const
{
    return d->current ? std::optional<NoticeId>(d->current->id) : std::nullopt;
}

std::optional<NoticeId> NoticeHostModel::waiting() const
{
    return d->waiting ? std::optional<NoticeId>(d->waiting->id) : std::nullopt;
}

std::optional<NoticeEntryInfo> NoticeHostModel::entry(NoticeId id) const
{
    const EntryPtr entry = d->find(id);
    if (!entry)
        return std::nullopt;
    return NoticeEntryInfo{.id = entry->id,
                           .text = entry->text,
                           .tone = entry->tone,
                           .style = entry->style,
                           .actionLabel = entry->actionLabel(),
                           .handle = entry->handle,
                           .leaving = entry->leaving,
                           .leftWith = entry->leftWith,
                           .sticky = entry->sticky,
                           .lifetime = entry->lifetime};
}

NoticeMotionFrame NoticeHostModel::frame(NoticeId id) const
{
    const EntryPtr entry = d->find(id);
    if (!entry)
        return {};
    const qint64 now = d->now();
    NoticeMotionFrame frame;
    frame.presence = entry->presence.value(now);
    frame.life = entry->life.value(now);
    frame.pulse = entry->pulse.value(now);
    const bool entering = !entry->leaving;
    const double t = entering ? d->enterCurve.valueForProgress(frame.presence)
                              : d->leaveCurve.valueForProgress(frame.presence);
    const bool reduced = d->settings.reducedMotion();
    frame.opacity = entering ? std::min(1.0, t * 1.6) : t;
    frame.scale = reduced
        ? 1.0
        : (entering ? 0.94 + 0.06 * t : 0.97 + 0.03 * t) + 0.035 * std::sin(std::numbers::pi * frame.pulse);
    frame.shift = reduced ? 0.0 : (1.0 - t) * (entering ? 18.0 : 10.0);
    frame.shift += entry->springing ? entry->offset * entry->spring.value(now) : entry->offset;
    return frame;
}

qint64 NoticeHostModel::remainingMilliseconds(NoticeId id) const
{
    const EntryPtr entry = d->find(id);
    if (!entry)
        return 0;
    return std::llround(entry->life.value(d->now()) * double(entry->lifetime.count()));
}

bool NoticeHostModel::isAnimating() const
{
    return d->animating();
}

void NoticeHostModel::end(NoticeId id, NoticeEnd how, bool promote)
{
    d->endEntry(d->find(id), how, promote);
}

void NoticeHostModel::pointerDown(NoticeId id)
{
    if (const EntryPtr entry = d->live(id)) {
        ++entry->pointers;
        d->stop(entry->life);
    }
}

void NoticeHostModel::pointerUp(NoticeId id)
{
    if (const EntryPtr entry = d->live(id); entry && entry->pointers > 0) {
        if (--entry->pointers == 0)
            d->runTimer(entry);
    }
}

void NoticeHostModel::hoverEnter(NoticeId id)
{
    if (const EntryPtr entry = d->live(id)) {
        entry->hovered = true;
        d->stop(entry->life);
    }
}

void NoticeHostModel::hoverLeave(NoticeId id)
{
    if (const EntryPtr entry = d->live(id); entry && entry->hovered) {
        entry->hovered = false;
        d->runTimer(entry);
    }
}

void NoticeHostModel::dragStart(NoticeId id)
{
    const EntryPtr entry = d->live(id);
    if (!entry)
        return;
    if (entry->springing) {
        // A drag caught during the spring-back starts where the notice is drawn.
        entry->offset *= entry->spring.value(d->now());
        d->stop(entry->spring);
        entry->springing = false;
    }
    entry->dragging = true;
    d->stop(entry->life);
}

void NoticeHostModel::dragUpdate(NoticeId id, double deltaY)
{
    const EntryPtr entry = d->live(id);
    if (!entry || !entry->dragging)
        return;
    const double next = entry->offset + deltaY;
    entry->offset = next < 0.0 && entry->offset <= 0.0 ? entry->offset + deltaY / 5.0 : next;
    Q_EMIT frameTick();
}

void NoticeHostModel::dragEnd(NoticeId id, double velocityY)
{
    const EntryPtr entry = d->live(id);
    if (!entry || !entry->dragging)
        return;
    if (entry->offset > dismissOffset || (velocityY > dismissVelocity && entry->offset >= 0.0)) {
        entry->dragging = false;
        d->endEntry(entry, NoticeEnd::dismissed, true);
        return;
    }
    d->springBack(entry);
}

void NoticeHostModel::dragCancel(NoticeId id)
{
    if (const EntryPtr entry = d->live(id); entry && entry->dragging)
        d->springBack(entry);
}

void NoticeHostModel::pressAction(NoticeId id)
{
    const EntryPtr entry = d->live(id);
    if (!entry || !entry->action)
        return;
    const auto callback = entry->action->onPressed;
    d->endEntry(entry, NoticeEnd::action, true);
    if (callback)
        callback();
}

void NoticeHostModel::dismiss(NoticeId id)
{
    if (const EntryPtr entry = d->live(id))
        d->endEntry(entry, NoticeEnd::dismissed, true);
}

} // namespace kestrovale
