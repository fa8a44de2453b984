#include "kestrovale/prompter/prompter_text_scrolling.h"

#include "kestrovale/prompter/frame_clock.h"
#include "kestrovale/prompter/model_scroll_layout.h"
#include "kestrovale/prompter/prompter_text.h"

#include <QEvent>

namespace kestrovale {

namespace {

// Paragraphs laid out between frames: about a millisecond's work at the
// largest type.
constexpr int gapsPerFrame = 8;

} // namespace

PrompterTextScrolling::PrompterTextScrolling(PrompterText *text)
    : QObject(text), m_text(text), m_layout(std::make_unique<ModelScrollLayout>(text->partialLayoutModel())),
      m_scroller(std::make_unique<PrompterScroller>(*m_layout)),
      // A view opened in the middle of a read starts at the reader's word.
      m_jumpPending(text->inputs().lastToken.has_value())
{
    syncInputs();
    text->installEventFilter(this);
    if (text->isVisible())
        attachClock();
}

PrompterTextScrolling::~PrompterTextScrolling()
{
    detachClock();
}

void PrompterTextScrolling::syncInputs()
{
    const PrompterTextInputs &inputs = m_text->inputs();
    if (inputs.script != m_script) {
        // A read opened in a text that showed none starts at the reader's
        // word too, as the screens open one: their text is made empty.
        if (!m_script || m_script->paragraphs().isEmpty())
            m_jumpPending = inputs.lastToken.has_value();
        m_script = inputs.script;
        m_scroller->resetForScript();
    }
    const std::optional<int> last = inputs.lastToken;
    // The lead of the current reading mode, as the text's head counts it.
    const int lead = last ? m_text->head() - (*last + 1) : 0;
    m_scroller->setPosition(last, lead);
    m_scroller->setLimitChaseSpeed(inputs.limitChaseSpeed);
    m_scroller->setReadingLine(inputs.readingLine);
}

void PrompterTextScrolling::onTick(qint64 elapsedMicroseconds)
{
    syncInputs();
    m_text->setNow(double(elapsedMicroseconds) / 1000.0);
    // Lays out what the frame shows for the text's current size, and fills
    // some of the gaps between the runs laid out; what that moves above the
    // reading line moves the offset too.
    m_text->layOutMore(gapsPerFrame);
    m_scroller->shiftOffset(m_text->takeScrollShift());
    m_text->updateMarkerOpacities();
    bool moved = m_scroller->clampOffset();
    if (m_jumpPending && m_painted) {
        m_jumpPending = false;
        if (m_text->isVisible())
            moved = m_scroller->jumpToTarget() || moved;
    }
    moved = m_scroller->tick(elapsedMicroseconds) || moved;
    m_repainted = moved || m_text->hasLiveParagraphInView() || m_text->hasFirstViewToShow();
    if (moved)
        m_text->setScrollOffset(m_scroller->offset());
    else if (m_repainted)
        m_text->update();
}

bool PrompterTextScrolling::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        attachClock();
        break;
    case QEvent::Hide:
        detachClock();
        break;
    case QEvent::Paint:
        // The jump to the reader's word comes before the first paint, whose
        // size is the one the text shows at: the top of the script never
        // shows, nor costs a frame.
        syncInputs();
        if (m_jumpPending && m_text->isVisible()) {
            (void)m_text->partialLayoutModel();
            m_scroller->shiftOffset(m_text->takeScrollShift());
            if (m_jumpPending && m_scroller->jumpToTarget())
                m_text->setScrollOffset(m_scroller->offset());
            m_jumpPending = false;
        }
        m_painted = true;
        if (m_clock)
            m_clock->notePainted();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (event->type() == QEvent::MouseButtonPress) {
            const PrompterTextInputs &inputs = m_text->inputs();
            m_scroller->setCallbacks({inputs.onBeginScrub, inputs.onSeek});
        }
        syncInputs();
        (void)m_text->partialLayoutModel();
        m_scroller->shiftOffset(m_text->takeScrollShift());
        const auto outcome = m_drag.handle(m_text, event, *m_scroller);
        if (outcome.moved)
            m_text->setScrollOffset(m_scroller->offset());
        if (outcome.handled)
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PrompterTextScrolling::attachClock()
{
    if (m_clock)
        return;
    m_clock = FrameClock::of(m_text);
    m_tickConnection = connect(m_clock, &FrameClock::ticked, this, &PrompterTextScrolling::onTick);
    m_clock->hold();
}

void PrompterTextScrolling::detachClock()
{
    if (!m_clock)
        return;
    disconnect(m_tickConnection);
    m_clock->letGo();
    m_clock = nullptr;
}

} // namespace kestrovale
