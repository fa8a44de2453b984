#include "kestrovale/engine/navigator.h"

namespace kestrovale {

void Navigator::prune()
{
    m_pages.removeIf([](const QPointer<QWidget> &page) { return page.isNull(); });
    m_overlays.removeIf([](const QPointer<QWidget> &overlay) { return overlay.isNull(); });
}

void Navigator::push(QWidget *page)
{
    if (!page)
        return;
    prune();
    m_pages.append(page);
    connect(page, &QObject::destroyed, this, [this] {
        prune();
        Q_EMIT pagesChanged();
    });
    Q_EMIT pagesChanged();
}

bool Navigator::pop()
{
    prune();
    if (m_pages.size() <= 1)
        return false;
    m_pages.removeLast();
    Q_EMIT pagesChanged();
    return true;
}

void Navigator::popToFirst()
{
    prune();
    if (m_pages.size() <= 1)
        return;
    m_pages.resize(1);
    Q_EMIT pagesChanged();
}

QWidget *Navigator::top() const
{
    for (auto page = m_pages.crbegin(); page != m_pages.crend(); ++page) {
        if (*page)
            return page->data();
    }
    return nullptr;
}

QList<QWidget *> Navigator::pages() const
{
    QList<QWidget *> live;
    for (const auto &page : m_pages) {
        if (page)
            live.append(page.data());
    }
    return live;
}

void Navigator::showOverlay(QWidget *overlay)
{
    if (!overlay || overlays().contains(overlay))
        return;
    prune();
    m_overlays.append(overlay);
    connect(overlay, &QObject::destroyed, this, [this] {
        prune();
        Q_EMIT overlaysChanged();
    });
    Q_EMIT overlaysChanged();
}

void Navigator::dismissOverlay(QWidget *overlay)
{
    const auto before = m_overlays.size();
    m_overlays.removeIf([overlay](const QPointer<QWidget> &held) {
        return held.isNull() || held == overlay;
    });
    if (m_overlays.size() != before)
        Q_EMIT overlaysChanged();
}

QList<QWidget *> Navigator::overlays() const
{
    QList<QWidget *> live;
    for (const auto &overlay : m_overlays) {
        if (overlay)
            live.append(overlay.data());
    }
    return live;
}

} // namespace kestrovale
