#include "kestrovale/hotkeys/host_hotkey_controller.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/hotkeys/station_door.h"
#include "kestrovale/read/prompter_session.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double kSpeedStep = 0.1;

} // namespace

HostHotkeyController::HostHotkeyController(AppEngine &engine, HotkeyRegistry &registry,
                                           std::function<bool()> overlayOn)
    : QObject(&registry), m_engine(engine), m_overlayOn(std::move(overlayOn))
{
    connect(&registry, &HotkeyRegistry::fired, this, &HostHotkeyController::onFired);
    connect(&registry, &HotkeyRegistry::changed, this, [this] {
        if (PrompterSession *session = PrompterSession::current(m_engine))
            session->windows().reloadOverlayBindings();
    });
}

HostHotkeyController::~HostHotkeyController() = default;

void HostHotkeyController::onFired(const QString &id)
{
    PrompterSession *session = PrompterSession::current(m_engine);
    if (!session || session->ended()) {
        // Said, so that a key that seems dead can be told from one that
        // never arrived.
        m_engine.diagnostic(u"[hotkeys] "_s + id + u" pressed with no read"_s);
        return;
    }
    const HotkeyAction *action = hotkeyActionById(id);
    if (action && action->category == HotkeyCategory::window && !(m_overlayOn && m_overlayOn()))
        return;
    StationDoor &door = StationDoor::of(m_engine.scope());

    if (id == u"togglePlay") {
        session->togglePlay();
    } else if (id == u"nudgeForward") {
        session->seekWords(PrompterSession::wordStep);
    } else if (id == u"nudgeBack") {
        session->seekWords(-PrompterSession::wordStep);
    } else if (id == u"blockForward" || id == u"blockBack") {
        const int direction = id == u"blockForward" ? 1 : -1;
        if (!door.stepBlock(direction))
            session->stepBlock(direction);
    } else if (id == u"toTop") {
        if (!door.toTop())
            session->toTop();
    } else if (id == u"undoJump") {
        door.undoJump(); // the read keeps no jumps of its own
    } else if (id == u"endShow") {
        detach(door.end(), u"[hotkeys] end show"_s);
    } else if (id == u"speedUp") {
        session->changeSpeed(kSpeedStep);
    } else if (id == u"speedDown") {
        session->changeSpeed(-kSpeedStep);
    } else if (id == u"collapse") {
        session->windows().collapseOverlay();
    } else if (id == u"toggleClickThrough") {
        session->windows().toggleOverlayClickThrough();
    } else if (id == u"adjust") {
        session->windows().toggleOverlayAdjust();
    } else if (id == u"close") {
        session->windows().closeOverlay();
    }
}

} // namespace kestrovale
