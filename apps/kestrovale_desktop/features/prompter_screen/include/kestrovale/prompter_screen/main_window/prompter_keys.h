#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;

namespace kestrovale {

class PrompterFullScreen;
class PrompterSession;

/// What the keys of the main window's prompter screen act on; any part may
/// be missing, and its keys then do nothing (F11 goes on unhandled without
/// a full-screen switch).
struct PrompterKeyTargets {
    QPointer<PrompterSession> session;
    QPointer<PrompterFullScreen> fullScreen;
    /// The read leaves the main window.
    std::function<void()> close;
    /// Shows the folded chrome again for a while.
    std::function<void()> showChrome;
    /// Mirrors the text horizontally, stored like every settings change.
    std::function<void()> toggleMirror;
};

/// The keys a key event carries as held: its Shift, Control, Alt and Meta.
QSet<Qt::Key> heldKeysOf(Qt::KeyboardModifiers modifiers);

/// The key map of the prompter screen. Keys are matched by the logical
/// key the layout produces:
///
///   F11             toggle full screen (with a switch)    repeat: nothing
///   Escape          leave full screen, else close         repeat: nothing
///   Space           play or pause, show chrome            repeat: nothing
///   Left / Right    8 words back / on                     repeat: same
///   Up / Down       speed +0.1 / -0.1, show chrome        repeat: same
///   R               reset, whatever modifiers             repeat: same
///   Control/Meta+M  toggle the mirror                     repeat: same
///
/// A held Space must not flicker the read between play and pause, so its
/// repeats are swallowed like those of F11 and Escape.
class PrompterKeyMap
{
public:
    enum class Press { down, repeat };

    explicit PrompterKeyMap(PrompterKeyTargets targets);

    /// Acts on a key-down or key-repeat; true when handled (the event goes
    /// no further), false for every key it does not take and for key-ups.
    bool press(Qt::Key key, Press press, const QSet<Qt::Key> &held);
    bool handle(const QKeyEvent &event);
    /// Whether `handle` would take the event: a screen claims these keys
    /// before app-wide shortcuts see them.
    bool claims(Qt::Key key, const QSet<Qt::Key> &held) const;

    const PrompterKeyTargets &targets() const { return m_targets; }

private:
    PrompterKeyTargets m_targets;
};

/// Puts the key map on a prompter screen: the screen takes keyboard focus
/// (and asks again right after its first paint), sees every key that
/// reaches it from itself or its children, claims its keys from app-wide
/// shortcuts and lets every other key go on to the enclosing widgets.
/// Owned by the screen; removing it takes the keys off.
class PrompterKeyFocus final : public QObject
{
    Q_OBJECT

public:
    /// The name the screen's focus carries, for finding it in the tree.
    static constexpr QStringView focusName = u"prompter-surface";

    PrompterKeyFocus(QWidget *screen, PrompterKeyTargets targets);
    ~PrompterKeyFocus() override;

    PrompterKeyMap &keys() { return m_keys; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_screen;
    PrompterKeyMap m_keys;
    bool m_painted = false;
};

} // namespace kestrovale
