#pragma once

#include "kestrovale/design/notices/notice_host_model.h"
#include "kestrovale/design/notices/notice_placement.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace kestrovale {

class KestrovaleNotice;

/// The style a notice takes from the widget that posts it.
using NoticeStyleResolver = std::function<KestrovaleNoticeStyle(const QWidget *context)>;

/// Shows the notices of a window: a transparent child overlay over `content`
/// (the main window's screens) that keeps its size and stays on top, and takes
/// the pointer only on the capsules. Hosts register in one process-wide list;
/// the newest one alive serves code that finds none above it.
class KestrovaleNoticeHost : public QWidget
{
    Q_OBJECT

public:
    explicit KestrovaleNoticeHost(QWidget *content, NoticeHostSettings settings = {},
                                  NoticeStyleResolver styleOf = &KestrovaleNoticeStyle::of);
    /// Leaves the list; the waiting notice and those on screen complete with `closed`.
    ~KestrovaleNoticeHost() override;

    /// The host over `context` (a host that is a child of it or of one of its
    /// parents), else the newest registered host, else null.
    static KestrovaleNoticeHost *maybeOf(const QWidget *context);
    /// The newest registered host, or null.
    static KestrovaleNoticeHost *lastRegistered();

    /// Takes a notice; one posted while a widget paints or lays out is taken on
    /// the next turn of the event loop (and closed when the host is gone by then).
    void handOver(NoticeRequest request);
    KestrovaleNoticeStyle styleFor(const QWidget *context) const;

    NoticeHostModel *model() const { return m_model.get(); }
    KestrovaleNotice *capsuleOf(NoticeId id) const;
    /// The notices' area now.
    NoticePlacement placement() const;
    /// Moves the area when it changes (260 ms; tests drive it with `setCurrentTime`).
    QVariantAnimation *placementAnimation() const { return m_placementMotion; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCapsules();
    void positionCapsules();
    void placementChanged();
    NoticePlacement targetPlacement() const;

    std::unique_ptr<NoticeHostModel> m_model;
    NoticeStyleResolver m_styleOf;
    QHash<NoticeId, KestrovaleNotice *> m_capsules;
    QVariantAnimation *m_placementMotion;
    NoticePlacement m_from;
    NoticePlacement m_to;
    bool m_placed = false;
};

/// What a widget posts notices through: the host over it (or the newest one)
/// and the style for it.
class KestrovaleNotices
{
public:
    /// Bound to `maybeOf(context)` with its style for `context`; unbound without a host.
    static KestrovaleNotices of(const QWidget *context);

    /// Posts a notice and answers its handle at once. With no host anywhere the
    /// handle completes with `closed` and the fault is logged (tone and length only).
    KestrovaleNoticeHandle show(const QString &text, NoticeTone tone = NoticeTone::info,
                                std::optional<KestrovaleNoticeAction> action = std::nullopt) const;

    KestrovaleNoticeHost *host() const { return m_host; }
    const std::optional<KestrovaleNoticeStyle> &style() const { return m_style; }

private:
    QPointer<KestrovaleNoticeHost> m_host;
    std::optional<KestrovaleNoticeStyle> m_style;
};

/// `KestrovaleNotices::of(context).show(...)`.
KestrovaleNoticeHandle showKestrovaleNotice(const QWidget *context, const QString &text,
                                            NoticeTone tone = NoticeTone::info,
                                            std::optional<KestrovaleNoticeAction> action = std::nullopt);

} // namespace kestrovale
