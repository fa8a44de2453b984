#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kestrovale {

/// The pages of one engine's window, a stack whose top is shown, and the
/// overlay layer above them (dialogs, sheets, notices raised outside any
/// page). It only keeps order and tells who is on top; the shell lays the
/// widgets out. A page or overlay deleted elsewhere drops out by itself.
class Navigator final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"Navigator";

    using QObject::QObject;

    void push(QWidget *page);
    /// Removes the top page, unless it is the only one; false then.
    bool pop();
    /// Pops every page above the first.
    void popToFirst();
    QWidget *top() const;
    QList<QWidget *> pages() const;

    void showOverlay(QWidget *overlay);
    void dismissOverlay(QWidget *overlay);
    QList<QWidget *> overlays() const;

Q_SIGNALS:
    void pagesChanged();
    void overlaysChanged();

private:
    void prune();

    QList<QPointer<QWidget>> m_pages;
    QList<QPointer<QWidget>> m_overlays;
};

} // namespace kestrovale
