/*
 * Holds one editor over one stored project and writes the project whenever it differs from the
 * last written document. A change reported by the controller restarts a one-shot timer that ends
 * in save(), the save keys reach save() through saveExplicitly(), and leave() or the destructor
 * hands what is left to saveOnLeaving(). Each of these writes takes a turn from nextTurn(), so
 * they reach the repository in the order they were started. Whichever of leave() and the
 * destructor comes first sets `left`, and from then on no other path starts a write.
 */
#include "kestrovale/clip_studio/project_bound_clip_studio.h"

#include "save_on_leaving.h"

#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/platform/device/reveal_in_file_manager.h"
#include "kestrovale/project_store/project_repository.h"

#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb savedGreen = 0xFF30D158;

std::shared_ptr<const l10n::AppLocalizations> englishTexts()
{
    // Looked up once, on the first call, and shared by later callers.
    static const std::shared_ptr<const l10n::AppLocalizations> english = [] {
        auto found = l10n::lookupAppLocalizations(l10n::DeskLocale{.language = u"en"_s});
        return std::shared_ptr<const l10n::AppLocalizations>(std::move(found).value());
    }();
    return english;
}

// Falls back to English when the widget is under no localization scope. The texts are returned
// with shared ownership because a save on leaving may still need them after the widget is gone.
std::shared_ptr<const l10n::AppLocalizations> textsFor(const QWidget *widget)
{
    if (const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(widget))
        return scope->sharedLocalizations();
    return englishTexts();
}

} // namespace

struct ProjectBoundClipStudio::Private {
    ProjectBoundClipStudioSettings settings;
    // Moves forward only after a successful write, which is why changed() stays true after a
    // failed one.
    ProjectDoc current;
    std::unique_ptr<DesktopEditorController> controller;
    ScopedConnection listening;
    ClipStudioView *view = nullptr;
    SaveHud *hud = nullptr;
    // Set only while the timer is pending: the callback clears it first, so cancel() is not given
    // the id of a timer that has already fired.
    std::optional<TimerId> autosaveTimer;
    std::optional<TimerId> savedTimer;
    bool savedShown = false;
    bool left = false;
    bool shownOnce = false;
    /// Done when the last write started is.
    std::shared_ptr<InlineOneShot<bool>> lastWrite;

    // Queues a new turn behind the newest one: `before` becomes the previous lastWrite and
    // lastWrite becomes this turn's own signal. With writes A, B and C, B waits for A and C waits
    // for B. A turn taken here has to go to a save that completes it, or the writes after it wait
    // for ever.
    WriteTurn nextTurn()
    {
        WriteTurn turn;
        turn.before = std::exchange(lastWrite, turn.mine);
        return turn;
    }

    // Compares whole projects by value, so an edit that is taken back before the save leaves
    // nothing to write.
    bool changed() const { return controller->project() != current.project; }

    /// Centred, its bottom above the bottom edge; its size follows whether
    /// it is drawn at all.
    void placeHud(const QWidget &screen)
    {
        // On a 900 by 600 screen a 100 by 40 indication lands at x = 400 and y = 600 - 230 - 40 =
        // 330, so its lower edge is at 370. Raising it keeps it above the editor view, which fills
        // the same area.
        const QSize size = hud->sizeHint();
        hud->setGeometry((screen.width() - size.width()) / 2,
                         screen.height() - savedBottomMargin - size.height(), size.width(), size.height());
        hud->raise();
    }

    // Accepts an unset timer, so callers need not check first, and clears the id so that it is
    // cancelled once.
    void cancel(std::optional<TimerId> &timer)
    {
        if (timer)
            settings.timers->cancel(*timer);
        timer.reset();
    }
};

ProjectBoundClipStudio::ProjectBoundClipStudio(ProjectBoundClipStudioSettings settings, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    // The file system and the timers are used without a null check from here on, so the defaults
    // have to be in place before the settings are moved into `d`.
    if (!settings.files)
        settings.files = FileSystem::system();
    if (!settings.timers)
        settings.timers = TimerSource::system();
    d->settings = std::move(settings);
    d->current = d->settings.doc;
    d->controller = std::make_unique<DesktopEditorController>(d->current.project, d->settings.controller);
    d->listening = ScopedConnection(connect(d->controller.get(), &Observable::changed, this, [this] {
        // The signal does not say what changed, so the comparison sorts out a moved playhead or a
        // new selection when there is no unsaved edit.
        if (!d->changed())
            return;
        // Cancelling and setting the timer anew joins a burst into one write: changes at 0, 300
        // and 600 ms save once, at 1100 ms. The callback holds a QPointer because the timer source
        // is shared and can outlive the screen.
        d->cancel(d->autosaveTimer);
        d->autosaveTimer = d->settings.timers->singleShot(autosaveDelay, [self = QPointer(this)] {
            if (!self)
                return;
            self->d->autosaveTimer.reset();
            detach(self->save(), u"the video project's autosave"_s);
        });
    }));

    ClipStudioViewSettings view{
        .pending = d->settings.seeds,
        .onPullFromPhone = d->settings.onReceiveMedia,
        .dialogs = {.files = d->settings.fileDialogs,
                    .reveal =
                        [](QString path) {
                            detach(revealInFileManager(std::move(path)),
                                   u"showing an export in the file manager"_s);
                        }},
        .hotkeys = d->settings.hotkeys,
    };
    // The view gets the controller by reference, so the controller is made before it and has to
    // outlive it.
    d->view = new ClipStudioView(*d->controller, std::move(view), this);
    // This caption is a placeholder: showEvent() replaces it with the text of the scope the screen
    // is under by then.
    d->hud = new SaveHud(false, u"Saved"_s, u"check"_s, savedGreen, this);
    d->hud->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::ClickFocus);

    // Held keys save again: every save is cheap when nothing changed.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::META | Qt::Key_S)}) {
        auto *shortcut = new QShortcut(keys, this, [this] { saveExplicitly(); });
        // Works while the focus is on the screen or on a child such as a text field, and not while
        // it is elsewhere in the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
    }
}

// The view is deleted by hand because ~QWidget would delete it only after `d`, and the controller
// with it, had been destroyed. The save started here is given copies and shared owners, and the
// parent as the place for its notice, since this widget will not exist when the write ends.
ProjectBoundClipStudio::~ProjectBoundClipStudio()
{
    d->cancel(d->autosaveTimer);
    d->cancel(d->savedTimer);
    d->listening = {};
    // The view reads the controller until it goes.
    delete d->view;
    if (!d->left) {
        d->left = true;
        d->controller->dispose();
        if (d->changed())
            detach(saveOnLeaving(LeavingSave{.repository = d->settings.repository,
                                             .doc = d->current.copyWith(d->controller->project()),
                                             .files = d->settings.files,
                                             .texts = textsFor(this),
                                             .context = parentWidget(),
                                             .turn = d->nextTurn()}),
                   u"the video project's save on leaving"_s);
    }
}

QString ProjectBoundClipStudio::recoveryPathOf(const QString &folder, const QString &id)
{
    // Not ".json": the repository lists every such file as a project.
    return folder + u'/' + id + u".recovery"_s;
}

QCoro::Task<void> ProjectBoundClipStudio::leave()
{
    if (d->left)
        co_return;
    // Set before the first wait, so that a second leave(), a save key or the destructor running
    // meanwhile starts no further write.
    d->left = true;
    d->cancel(d->autosaveTimer);
    d->cancel(d->savedTimer);
    // Disconnected before the controller is disposed, so that nothing it signals while stopping
    // can start an autosave.
    d->listening = {};
    const bool changed = d->changed();
    const ProjectDoc doc = d->current.copyWith(d->controller->project());
    d->controller->dispose();
    if (!changed)
        co_return;
    // The screen can be deleted while the write runs; `d` may be touched afterwards only if this
    // pointer is still set.
    const QPointer<ProjectBoundClipStudio> self(this);
    const auto saving = saveOnLeaving(LeavingSave{.repository = d->settings.repository,
                                                  .doc = doc,
                                                  .files = d->settings.files,
                                                  .texts = textsFor(this),
                                                  .context = this,
                                                  .turn = d->nextTurn()});
    const std::optional<ProjectDoc> saved = co_await saving;
    if (self && saved)
        d->current = *saved;
}

QCoro::Task<void> ProjectBoundClipStudio::save()
{
    // This save takes the newest project with it, so a pending autosave has nothing left to do.
    d->cancel(d->autosaveTimer);
    if (d->left || !d->changed())
        co_return;
    const QPointer<ProjectBoundClipStudio> self(this);
    // The project is copied now, before the wait for its turn. Edits made while the write runs are
    // not in it and still differ from the stored document afterwards.
    const auto saving = saveInTurn(d->settings.repository, d->current.copyWith(d->controller->project()),
                                   d->nextTurn());
    const Result<ProjectDoc, FileError> saved = co_await saving;
    // A failure keeps the last written document: the project still counts
    // as changed, and the next change, save or leave writes it again.
    if (self && saved)
        d->current = *saved;
}

void ProjectBoundClipStudio::saveExplicitly()
{
    if (d->left)
        return;
    detach(save(), u"the video project's save"_s);
    d->savedShown = true;
    // Made visible before it is placed, because its size hint depends on whether it is drawn.
    d->hud->setHudVisible(true);
    d->placeHud(*this);
    // Every press starts the 1500 ms again: presses at 0 and 1000 ms hide the indication at 2500
    // ms.
    d->cancel(d->savedTimer);
    d->savedTimer = d->settings.timers->singleShot(savedShownFor, [self = QPointer(this)] {
        if (!self)
            return;
        self->d->savedTimer.reset();
        self->d->savedShown = false;
        self->d->hud->setHudVisible(false);
    });
}

const ProjectDoc &ProjectBoundClipStudio::currentDoc() const
{
    return d->current;
}

DesktopEditorController &ProjectBoundClipStudio::controller() const
{
    return *d->controller;
}

bool ProjectBoundClipStudio::isSavedShown() const
{
    return d->savedShown;
}

SaveHud *ProjectBoundClipStudio::savedIndication() const
{
    return d->hud;
}

void ProjectBoundClipStudio::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the children: the view fills the screen and the indication floats over it,
    // so both are placed by hand on each resize.
    d->view->setGeometry(rect());
    d->placeHud(*this);
}

void ProjectBoundClipStudio::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        d->hud->setCaption(textsFor(this)->editorSaved());
        // A caption of another length changes the size hint, so the indication is centred again.
        d->placeHud(*this);
    }
}

void ProjectBoundClipStudio::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->hud->setCaption(textsFor(this)->editorSaved());
    d->placeHud(*this);
    // The save keys work inside the screen only: it takes the focus unless
    // a part of it (the editor canvas) has taken it already.
    if (!d->shownOnce && !focusWidget())
        setFocus(Qt::OtherFocusReason);
    // Later shows leave the focus where it is.
    d->shownOnce = true;
}

} // namespace kestrovale
