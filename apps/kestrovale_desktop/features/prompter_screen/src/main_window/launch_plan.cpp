/*
 * Decides what launching a read should do, then does it. resolveLaunchPlan turns the device count,
 * a read already here and the picked targets into flags, and runLaunchPlan takes them in a fixed
 * order: cancel, host, reuse the read, lead from the editor, open here. Page, engine and hub are
 * held by weak pointers because they can go while the coroutine is suspended.
 */
#include "kestrovale/prompter_screen/main_window/launch_plan.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/prompter_screen/main_window/prompter_keys.h"
#include "kestrovale/read/prompter_session.h"

#include <QCoroSignal>
#include <QGuiApplication>

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

LaunchPlan resolveLaunchPlan(int deviceCount, bool readingHere,
                             const std::optional<LaunchTargetSelection> &selection)
{
    // A selection counts even with deviceCount 0; this branch is for having neither devices nor an
    // answer.
    if (deviceCount <= 0 && !selection) {
        if (readingHere)
            return {.startHosting = true, .reuseRead = true};
        return {.openHere = true};
    }
    // With two devices and one target picked, a read already here is reused, and otherwise one led
    // from the editor is started. The same two devices with no answer or an empty one cancel.
    if (!selection || selection->isEmpty())
        return {.cancel = true};
    return {.startHosting = true,
            .targets = selection->targets,
            .reuseRead = readingHere,
            .ledFromEditor = !readingHere};
}

bool launchPickerForced(const QSet<Qt::Key> &pressed)
{
    return pressed.contains(Qt::Key_Alt) || pressed.contains(Qt::Key_AltGr);
}

QSet<Qt::Key> pressedKeysNow()
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    QSet<Qt::Key> pressed = heldKeysOf(modifiers);
    // On many layouts the right Alt key is AltGr, which X11 reports as the group switch.
    if (modifiers.testFlag(Qt::GroupSwitchModifier))
        pressed.insert(Qt::Key_AltGr);
    return pressed;
}

namespace {

/// The first of two ends: the read shown, or its opening over.
struct Opening {
    bool over = false;
    std::exception_ptr failure;
    Observable ended;

    void end()
    {
        if (over)
            return;
        over = true;
        Q_EMIT ended.changed();
    }
};

QCoro::Task<void> openHere(QPointer<QWidget> page, Script script, PromptWindowOptions options,
                           std::shared_ptr<Opening> opening)
{
    try {
        const auto showing = showPromptWindow(page, std::move(script), std::move(options));
        co_await showing;
    } catch (...) {
        // A failure is kept only while runLaunchPlan still waits; once onShown has ended the
        // opening, it is not passed on.
        if (!opening->over)
            opening->failure = std::current_exception();
    }
    opening->end();
}

} // namespace

QCoro::Task<void> runLaunchPlan(QPointer<QWidget> page, DesktopConnectivity *hubGiven,
                                std::shared_ptr<PrompterSession> session, LaunchPlan plan, Script script,
                                int startParagraph)
{
    if (plan.cancel)
        co_return;
    const QPointer<AppEngine> engine = page ? AppEngine::of(page) : nullptr;
    const QPointer<DesktopConnectivity> hub = hubGiven;
    if (plan.startHosting && hub) {
        const auto hosting = hub->startHosting();
        co_await hosting;
        // The page may have closed while hosting started; then no read is reused or begun.
        if (!page)
            co_return;
    }
    if (plan.reuseRead) {
        if (session) {
            session->windows().setPresentTargets(plan.targets);
            session->ensurePlaying();
        }
        co_return;
    }
    if (plan.ledFromEditor) {
        if (!engine)
            co_return;
        const auto starting = startReadLedFromEditor(*engine, hub, plan.targets, std::move(script),
                                                     startParagraph);
        const std::shared_ptr<PrompterSession> started = co_await starting;
        Q_UNUSED(started);
        co_return;
    }
    if (!plan.openHere || !page)
        co_return;
    const auto opening = std::make_shared<Opening>();
    PromptWindowOptions options{.connectivity = hub,
                                .onShown = [opening] { opening->end(); },
                                .presentTargets = plan.targets,
                                .startParagraph = startParagraph};
    // Detached because the task lasts until the read is let go, while the launch is over as soon
    // as the read shows.
    detach(openHere(page, std::move(script), std::move(options), opening), u"launch plan"_s);
    // The opening can end before this line, for example when the page has no engine. Its signal
    // has then already gone by, and waiting for it would never finish.
    if (!opening->over) {
        auto ending = qCoro(&opening->ended, &Observable::changed);
        co_await ending;
    }
    if (opening->failure)
        std::rethrow_exception(opening->failure);
}

} // namespace kestrovale
