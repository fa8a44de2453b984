/*
 * Builds the editor screen once and then switches and refreshes it: a stack shows either the empty
 * state or the editor, depending on whether the project has sources. The constructor builds the
 * widgets, starts observing the controller, draws the first state and then adds the pending clips.
 * A change reported by the controller runs rebuild(), which picks the face and refreshes the
 * toolbar, pool and preview. Imports, exports and dialogs are coroutines handed to detach(), so a
 * button's callback returns without waiting for them.
 */
#include "kestrovale/clip_studio/clip_studio_view.h"

#include "empty_state.h"
#include "media_pool.h"
#include "preview_panel.h"
#include "studio_toolbar.h"

#include "kestrovale/clip_studio/clip_inspector.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/editor_shortcuts.h"
#include "kestrovale/clip_studio/timeline.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrovale {

// Keeps references to the view and the controller, so the controller must outlive the screen. It
// is filled as an aggregate, which ties the first three members to the order used in the
// constructor. The widget pointers own nothing: Qt's parents delete the widgets.
struct ClipStudioView::Private {
    ClipStudioView &view;
    DesktopEditorController &controller;
    ClipStudioViewSettings settings;
    QStackedWidget *faces = nullptr;
    EmptyState *empty = nullptr;
    QWidget *editor = nullptr;
    StudioToolbar *toolbar = nullptr;
    MediaPool *pool = nullptr;
    PreviewPanel *preview = nullptr;
    ClipInspector *inspector = nullptr;
    Timeline *timeline = nullptr;
    // Goes away with d, before the QWidget base deletes the child widgets that rebuild() uses.
    ScopedConnection listening;

    void build();
    void rebuild();
    void addPending();
    void startImport() { detach(importFiles(), QStringLiteral("editor import")); }
    QCoro::Task<void> importFiles();
    void startExport()
    {
        detach(runClipExport(&view, controller, settings.dialogs), QStringLiteral("editor export"));
    }
};

void ClipStudioView::Private::build()
{
    auto *outer = new QVBoxLayout(&view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Made without a parent; it gets one below, when it goes into the layout or into the shortcuts
    // widget that wraps it.
    faces = new QStackedWidget;
    // Stays empty without a callback, because EmptyState takes an empty function as the sign to
    // disable the button. A wrapping lambda would always look callable.
    std::function<void()> pull;
    if (settings.onPullFromPhone)
        pull = [callback = settings.onPullFromPhone] { callback(); };
    empty = new EmptyState([this] { startImport(); }, std::move(pull), faces);
    empty->setObjectName(QStringLiteral("editorEmptyState"));
    faces->addWidget(empty);

    editor = new QWidget(faces);
    editor->setObjectName(QStringLiteral("editorScreen"));
    auto *column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbar = new StudioToolbar(controller,
                                StudioToolbarActions{
                                    .projectSettings =
                                        [this] {
                                            detach(showClipProjectSettings(&view, controller),
                                                   QStringLiteral("editor project settings"));
                                        },
                                    .combine =
                                        [this] {
                                            detach(runClipCombine(&view, controller, settings.dialogs),
                                                   QStringLiteral("editor combine"));
                                        },
                                    .exportClip = [this] { startExport(); },
                                },
                                editor);
    column->addWidget(toolbar);
    auto *band = new QHBoxLayout;
    band->setSpacing(0);
    pool = new MediaPool(
        controller, [this] { startImport(); }, editor);
    band->addWidget(pool);
    preview = new PreviewPanel(controller, editor);
    // The stretch gives the preview the width left over by the pool and the inspector, which are
    // both fixed.
    band->addWidget(preview, 1);
    inspector = new ClipInspector(
        controller, [this] { startExport(); }, editor);
    inspector->setFixedWidth(ClipInspector::panelWidth);
    band->addWidget(inspector);
    column->addLayout(band, 1);
    timeline = new Timeline(controller, editor);
    column->addWidget(timeline);
    faces->addWidget(editor);

    if (settings.hotkeys)
        outer->addWidget(new EditorShortcuts(*settings.hotkeys, controller, faces, &view));
    else
        outer->addWidget(faces);
}

// Runs on each change, so it creates no widgets itself. With no sources it updates the empty state
// and leaves the hidden editor alone. The inspector and the timeline get no call here; they
// received the controller when they were built.
void ClipStudioView::Private::rebuild()
{
    // Linked sources count: a project of phone links is not empty.
    if (controller.project().sources.isEmpty()) {
        faces->setCurrentWidget(empty);
        empty->setState({.busy = controller.busy(), .error = controller.lastError()});
        return;
    }
    faces->setCurrentWidget(editor);
    toolbar->refresh();
    pool->refresh();
    preview->refresh();
}

void ClipStudioView::Private::addPending()
{
    // Started together; each is appended as its probe finishes.
    for (const PendingClip &clip : settings.pending)
        detach(controller.addSource(clip.path, clip.origin), QStringLiteral("editor pending source"));
    // A clip is handed over once, even if this should run again.
    settings.pending.clear();
}

// Adds the chosen files one after another, unlike the pending clips. With three files, a result
// that is not ok for the second means the third is never started.
QCoro::Task<void> ClipStudioView::Private::importFiles()
{
    // A copy of the pointer in the coroutine keeps the dialogs object alive while the chooser is
    // open, even if the view and its settings go away.
    const std::shared_ptr<ClipStudioFileDialogs> files = settings.dialogs.files;
    if (!files)
        co_return;
    // The view can be deleted during a co_await, and this struct with it. The loop therefore tests
    // the pointer before it reaches for the controller again.
    QPointer<ClipStudioView> alive(&view);
    const QStringList chosen = co_await files->chooseMediaFiles(&view);
    for (const QString &path : chosen) {
        if (!alive)
            co_return;
        // A file the pipeline cannot read is skipped (its message is the
        // controller's last error); any other fault ends the import here.
        const auto added = co_await controller.addSource(path);
        if (!added.ok())
            co_return;
    }
}

// The order matters: rebuild() uses the widgets that build() creates, and the pending clips come
// last so that the changes they cause find the listener in place.
ClipStudioView::ClipStudioView(DesktopEditorController &controller, ClipStudioViewSettings settings,
                               QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(Private{*this, controller, std::move(settings)}))
{
    d->build();
    d->listening = controller.observe([this] { d->rebuild(); });
    d->rebuild();
    d->addPending();
}

ClipStudioView::~ClipStudioView() = default;

void ClipStudioView::changeEvent(QEvent *event)
{
    // The texts and colours come from the window, known once the screen is in one.
    if (event->type() == QEvent::ParentChange)
        d->rebuild();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
