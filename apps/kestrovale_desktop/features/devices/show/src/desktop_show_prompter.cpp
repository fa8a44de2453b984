/*
 * Follows the engine's current read and gives it to a show as a handle, and starts or moves reads
 * on the show's behalf. A change of the engine's reads first renews the watch on the current read
 * and then tells `changed`. The cached handle is shared by the getters and the start of a read,
 * which is how one read keeps one handle.
 */
#include "kestrovale/show/desktop_show_prompter.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter_screen/main_window/launch_plan.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/show/prompter_show_read.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopShowPrompter::DesktopShowPrompter(AppEngine &engine, QPointer<QWidget> page, DesktopConnectivity *hub,
                                         QObject *parent)
    : ShowPrompter(parent), m_engine(engine), m_page(std::move(page)), m_hub(hub),
      m_mainWindowRead(MainWindowRead::of(engine))
{
    // The watch is renewed before `changed` goes out, so listeners that ask for the read in
    // response no longer meet the old handle or its connection.
    m_reads = connect(&engine.scope(), &EngineScope::readsChanged, this, [this] {
        watchCurrent();
        Q_EMIT changed();
    });
    // The signal reports later changes only; a read already current at construction is picked up
    // here.
    watchCurrent();
}

DesktopShowPrompter::~DesktopShowPrompter() = default;

void DesktopShowPrompter::watchCurrent()
{
    // Dropped first, and also when no read is current, so a replaced read can't go on telling
    // `changed`.
    m_currentChanges.disconnect();
    PrompterSession *session = PrompterSession::current(m_engine);
    // The handle of a read that is no longer current would keep it alive.
    if (m_handle && m_handle->session().get() != session)
        m_handle.reset();
    if (session)
        m_currentChanges = connect(session, &PrompterSession::changed, this, &Observable::changed);
}

std::shared_ptr<PrompterShowRead> DesktopShowPrompter::handleOf(PrompterSession *session) const
{
    // Works from const getters because `m_handle` is mutable. Two calls for read A return the same
    // pointer; a call for read B replaces it. The session must already be owned by a shared
    // pointer, as `shared_from_this` requires.
    if (!session)
        return nullptr;
    // One handle per read: the model tells reads apart by their handles.
    if (!m_handle || m_handle->session().get() != session)
        m_handle = std::make_shared<PrompterShowRead>(session->shared_from_this());
    return m_handle;
}

std::shared_ptr<ShowRead> DesktopShowPrompter::current() const
{
    PrompterSession *session = PrompterSession::current(m_engine);
    // A read that has ended counts as none here even while the engine still holds it as current.
    if (!session || session->ended())
        return nullptr;
    return handleOf(session);
}

QCoro::Task<std::shared_ptr<ShowRead>> DesktopShowPrompter::startReadForScreens(Script script,
                                                                                int startParagraph,
                                                                                bool ledFromEditor)
{
    const auto starting = kestrovale::startReadForScreens(m_engine, m_hub.data(), std::move(script),
                                                          startParagraph, ledFromEditor);
    const std::shared_ptr<PrompterSession> session = co_await starting;
    // Goes through the cache, so a handle already given out for this read while the start was
    // under way is returned again. No session gives a null handle.
    co_return handleOf(session.get());
}

QCoro::Task<void> DesktopShowPrompter::launch(int deviceCount, bool windowHeld,
                                              std::optional<QStringList> selection, Script script,
                                              int startParagraph)
{
    std::optional<LaunchTargetSelection> picked;
    // Keeps "no selection" apart from "nothing selected": without a value `picked` stays empty,
    // while an empty list becomes a selection with no targets.
    if (selection)
        picked = LaunchTargetSelection{.targets = *selection};
    const LaunchPlan plan = resolveLaunchPlan(deviceCount, windowHeld, picked);
    PrompterSession *session = PrompterSession::current(m_engine);
    // Only a read still running is carried into the plan; an ended one is passed as null. The
    // shared pointer keeps it alive across the wait.
    std::shared_ptr<PrompterSession> running = session && !session->ended() ? session->shared_from_this()
                                                                            : nullptr;
    const auto carrying = runLaunchPlan(m_page, m_hub.data(), std::move(running), plan, std::move(script),
                                        startParagraph);
    co_await carrying;
}

QCoro::Task<void> DesktopShowPrompter::showPromptWindow(Script script, int startParagraph)
{
    const auto showing = kestrovale::showPromptWindow(m_page, std::move(script),
                                                      PromptWindowOptions{.connectivity = m_hub.data(),
                                                                          .startParagraph = startParagraph});
    co_await showing;
}

bool DesktopShowPrompter::readingHere() const
{
    PrompterSession *session = PrompterSession::current(m_engine);
    // Both must agree: a read still shown in the main window after another became current doesn't
    // count.
    return session && !session->ended() && m_mainWindowRead.session() == session;
}

void DesktopShowPrompter::readHere(bool on)
{
    // Asking for the state already in force does nothing, so a repeated "on" doesn't bring the
    // read back twice.
    if (on == readingHere())
        return;
    if (!on) {
        // Reached only while the main window shows the current read, so no other read is closed by
        // it.
        m_mainWindowRead.close();
        return;
    }
    PrompterSession *session = PrompterSession::current(m_engine);
    // Runs detached, so this returns without waiting for the read to appear. Without a running
    // read, "on" has no effect.
    if (session && !session->ended())
        detach(readHereAgain(m_page, session->shared_from_this()), u"read here"_s);
}

} // namespace kestrovale
