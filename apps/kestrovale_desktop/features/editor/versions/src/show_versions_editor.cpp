/*
 * Opens the versions editor inside a modal card and suspends the calling coroutine until that
 * modal is gone. The close callback and the overlay's destruction both complete the same shared
 * one-shot, so either of them ends the wait. What is needed from the inputs is read before they
 * are moved into the editor.
 */
#include "kestrovale/editor_versions/show_versions_editor.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/editor_versions/versions_editor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace kestrovale {

namespace {

constexpr double cardWidth = 1100;
constexpr double heightShare = 0.9;

struct Closed {};

} // namespace

QCoro::Task<void> showVersionsEditor(QWidget *context, VersionsEditorInputs inputs)
{
    // Completed from the event loop once the modal has closed; a layer that
    // goes without closing (its window went) completes it too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // Read here because the builder below moves the inputs away.
    const bool addFirst = inputs.addFirst;
    const QWidget *window = deskModalHost(context);
    // Taken once at opening: a window 1000 high gives a card 900 high.
    const double height = window->height() * heightShare;
    QPointer<VersionsEditor> editor;
    // The app's AI, when it has one, translates versions here.
    AppEngine *engine = AppEngine::of(context);
    // Stays null without an engine, and the editor then shows no translation controls.
    std::shared_ptr<DesktopAi> ai = engine ? DesktopAi::current(engine->services()) : nullptr;
    DeskModalOverlay *overlay = showDeskModal<Closed>(
        context,
        [&](const DeskModalRoute<Closed> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            editor = new VersionsEditor(
                std::move(inputs), [route] { route.close(Closed{}); }, host, std::move(ai));
            return new DeskModalCard(editor, cardWidth, height, host);
        },
        [closed](std::optional<Closed>) { closed->complete(true); }, {.barrierDismissible = false});
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    // Deferred to the event loop, so the editor may be gone by the time this runs; the QPointer is
    // therefore checked again inside.
    if (addFirst && editor)
        QTimer::singleShot(0, editor, [editor] {
            if (editor)
                editor->startAddingFirst();
        });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
