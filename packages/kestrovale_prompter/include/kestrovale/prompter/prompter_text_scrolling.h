#pragma once

#include "kestrovale/prompter/prompter_drag_gesture.h"
#include "kestrovale/prompter/prompter_scroller.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kestrovale {

class FrameClock;
class ModelScrollLayout;
class PrompterText;
class TokenizedScript;

/// Moves a `PrompterText` frame by frame: while the text is shown it holds
/// its window's `FrameClock`, and on every tick it updates the cue pills'
/// opacities, chases the head word onto the reading line and draws the
/// text again only when it moved (by 0.05 logical pixels or more) or a
/// paragraph in view is live. It also turns the text's mouse drags into
/// drags and scrubs. The text makes one for itself.
class PrompterTextScrolling : public QObject
{
    Q_OBJECT

public:
    explicit PrompterTextScrolling(PrompterText *text);
    ~PrompterTextScrolling() override;

    const PrompterScroller &scroller() const { return *m_scroller; }
    /// One frame at the clock's time.
    void onTick(qint64 elapsedMicroseconds);
    /// The last frame asked for the text to be drawn again.
    bool lastFrameRepainted() const { return m_repainted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncInputs();
    void attachClock();
    void detachClock();

    PrompterText *m_text;
    std::unique_ptr<ModelScrollLayout> m_layout;
    std::unique_ptr<PrompterScroller> m_scroller;
    PrompterDragGesture m_drag;
    QPointer<FrameClock> m_clock;
    QMetaObject::Connection m_tickConnection;
    // Held, not only pointed at: the text lets go of a script it replaces,
    // and a new one may come at the freed one's address.
    std::shared_ptr<const TokenizedScript> m_script;
    bool m_jumpPending = false;
    bool m_painted = false;
    bool m_repainted = false;
};

} // namespace kestrovale
