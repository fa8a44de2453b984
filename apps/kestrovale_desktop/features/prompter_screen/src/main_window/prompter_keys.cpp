/*
 * Turns key presses on the prompter screen into actions on the session, the full screen state and
 * the callbacks in PrompterKeyTargets. PrompterKeyFocus filters the screen's events and gives it
 * the focus when it shows. For a key it asks claims() during ShortcutOverride, then passes the
 * KeyPress through handle() to press(), which checks claims() again and acts. A key therefore has
 * to be listed both in claims() and in the switch of press().
 */
#include "kestrovale/prompter_screen/main_window/prompter_keys.h"

#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/read/prompter_session.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double speedStep = 0.1;

void run(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

QSet<Qt::Key> heldKeysOf(Qt::KeyboardModifiers modifiers)
{
    QSet<Qt::Key> held;
    if (modifiers.testFlag(Qt::ShiftModifier))
        held.insert(Qt::Key_Shift);
    if (modifiers.testFlag(Qt::ControlModifier))
        held.insert(Qt::Key_Control);
    if (modifiers.testFlag(Qt::AltModifier))
        held.insert(Qt::Key_Alt);
    if (modifiers.testFlag(Qt::MetaModifier))
        held.insert(Qt::Key_Meta);
    return held;
}

PrompterKeyMap::PrompterKeyMap(PrompterKeyTargets targets) : m_targets(std::move(targets)) {}

// F11 is claimed only when there is a full screen target, and M only with the primary modifier
// held. Keys that are not claimed go on to other handlers.
bool PrompterKeyMap::claims(Qt::Key key, const QSet<Qt::Key> &held) const
{
    switch (key) {
    case Qt::Key_F11:
        return bool(m_targets.fullScreen);
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_R:
        return true;
    case Qt::Key_M:
        return isPrimaryModifierPressed(held);
    default:
        return false;
    }
}

// Returns true for every claimed key, even when the session or callback is null and nothing
// happens. Auto-repeats of F11, Escape and Space are swallowed, so holding Escape leaves full
// screen without going on to close the prompter. Held arrows keep acting.
bool PrompterKeyMap::press(Qt::Key key, Press press, const QSet<Qt::Key> &held)
{
    if (!claims(key, held))
        return false;
    const bool repeat = press == Press::repeat;
    PrompterSession *session = m_targets.session;
    switch (key) {
    case Qt::Key_F11:
        if (!repeat)
            detach(m_targets.fullScreen->toggle(), u"full screen"_s);
        return true;
    case Qt::Key_Escape:
        if (repeat)
            return true;
        // Escape goes one step at a time: it leaves full screen first, and closes only when
        // pressed outside it.
        if (m_targets.fullScreen && m_targets.fullScreen->isFullScreen())
            detach(m_targets.fullScreen->leave(), u"full screen"_s);
        else
            run(m_targets.close);
        return true;
    case Qt::Key_Space:
        if (repeat)
            return true;
        if (session)
            session->togglePlay();
        run(m_targets.showChrome);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (session)
            session->seekWords(key == Qt::Key_Left ? -PrompterSession::wordStep : PrompterSession::wordStep);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (session)
            session->changeSpeed(key == Qt::Key_Up ? speedStep : -speedStep);
        run(m_targets.showChrome);
        return true;
    case Qt::Key_R:
        if (session)
            session->reset();
        return true;
    case Qt::Key_M:
        run(m_targets.toggleMirror);
        return true;
    default:
        return false;
    }
}

bool PrompterKeyMap::handle(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    return press(Qt::Key(event.key()), event.isAutoRepeat() ? Press::repeat : Press::down,
                 heldKeysOf(event.modifiers()));
}

PrompterKeyFocus::PrompterKeyFocus(QWidget *screen, PrompterKeyTargets targets)
    : QObject(screen), m_screen(screen), m_keys(std::move(targets))
{
    setObjectName(focusName.toString());
    if (!m_screen)
        return;
    m_screen->setFocusPolicy(Qt::StrongFocus);
    m_screen->installEventFilter(this);
    // A screen that is already visible sends no new Show event, so the focus is taken here.
    if (m_screen->isVisible())
        m_screen->setFocus(Qt::OtherFocusReason);
}

PrompterKeyFocus::~PrompterKeyFocus()
{
    if (m_screen)
        m_screen->removeEventFilter(this);
}

bool PrompterKeyFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_screen)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        m_screen->setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::Paint:
        if (!m_painted) {
            // The first frame may have come before the window was active;
            // ask again once it is on screen.
            m_painted = true;
            // The timer is tied to this object and does not fire once the filter is gone. The zero
            // delay runs it after the current paint.
            QTimer::singleShot(0, this, [this] {
                if (m_screen && m_screen->isVisible())
                    m_screen->setFocus(Qt::OtherFocusReason);
            });
        }
        break;
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // starting a matching shortcut. The action itself runs only in the KeyPress case below.
        if (m_keys.claims(Qt::Key(key->key()), heldKeysOf(key->modifiers()))) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keys.handle(*key)) {
            key->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace kestrovale
