#pragma once

#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QStringView>

#include <functional>

namespace kestrovale {

/// The slot through which the editor on screen offers its "dictate" action
/// to the rest of the window (the menu bar): none, or the editor's own
/// callback with the editor that put it there. An editor puts its callback
/// in while it offers dictation and takes out only its own, so that
/// another editor's is never removed. Notifies when the holder changes.
class EditorDictationDoor final : public Observable
{
    Q_OBJECT

public:
    using Dictate = std::function<void()>;
    /// One per window engine, among its services.
    static constexpr QStringView serviceKey = u"EditorDictationDoor";

    using Observable::Observable;

    /// Puts `dictate` in for `owner`, unless `owner`'s is already there.
    void hold(const QObject *owner, Dictate dictate);
    /// Takes `owner`'s callback out; another's stays.
    void release(const QObject *owner);
    bool heldBy(const QObject *owner) const;
    /// A callback is in: dictation can be started from outside the editor.
    bool offered() const;
    /// Runs the callback that is in, if any.
    void dictate() const;

private:
    QPointer<const QObject> m_owner;
    Dictate m_dictate;
};

} // namespace kestrovale
