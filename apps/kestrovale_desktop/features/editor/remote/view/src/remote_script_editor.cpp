/*
 * Joins a RemoteEditModel to an EditorView, with a banner and an offer to keep a copy above the
 * document. What the view reports, such as saves and local edits, goes to the model through the
 * callbacks of paramsNow. What the model tells comes back by its changed signal to followModel,
 * which sets the banner and the offer at once and the view a turn of the event loop later. Showing
 * and hiding the screen unparks and parks the model. The destructor takes the view down before the
 * model, so that a last save still finds it.
 */
#include "kestrovale/editor_remote_view/remote_script_editor.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/editor_remote_view/remote_banner.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The edit the home did not take, stored as a text of this computer.
QCoro::Task<void> keepCopyIn(QPointer<RemoteEditModel> model)
{
    // The pointer empties itself when the model goes, so a task started after that ends here.
    if (!model)
        co_return;
    co_await model->keepAsCopy();
}

/// A save of the screen that outlives the model stores nothing.
QCoro::Task<SaveOutcome> saveIn(QPointer<RemoteEditModel> model, Script draft)
{
    if (!model)
        co_return SaveOutcome{};
    co_return co_await model->save(std::move(draft));
}

} // namespace

RemoteScriptEditor::RemoteScriptEditor(RemoteEditInputs inputs, RemoteScriptEditorHooks hooks,
                                       QWidget *parent)
    : QWidget(parent), m_hooks(std::move(hooks))
{
    // Copied out first: inputs is moved into the model below and must not be read after that.
    const EditorScreenClocks clocks{inputs.timers, inputs.wallClock};
    // The model goes with this screen, so the screen's catalog is there
    // whenever the model asks.
    if (!inputs.texts)
        inputs.texts = [this]() -> const l10n::AppLocalizations & { return l10n::l10n(this); };
    m_model = std::make_unique<RemoteEditModel>(std::move(inputs));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Above the document: the banner and, while an edit waits that the home
    // did not take, the offer to keep it here.
    auto *notice = new QWidget(this);
    auto *stack = new QVBoxLayout(notice);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_banner = new RemoteBanner(notice);
    m_banner->setFace(m_model->banner());
    stack->addWidget(m_banner);
    // The button's callback holds a guarded pointer, since the detached task is not tied to the
    // life of this widget.
    const QPointer<RemoteEditModel> kept(m_model.get());
    auto *keepCopy = new DeskButton(
        l10n::l10n(this).cardMenuCopyToThisMacWindows(),
        [kept] { detach(keepCopyIn(kept), u"a remote edit kept here"_s); },
        {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = u"monitor"_s}, notice);
    keepCopy->setObjectName(u"remote-keep-copy"_s);
    auto *offerRow = new QHBoxLayout;
    offerRow->setContentsMargins(28, 8, 28, 8);
    offerRow->addWidget(keepCopy);
    offerRow->addStretch(1);
    stack->addLayout(offerRow);
    m_keepCopy = keepCopy;
    // Set by hand once, as is the banner's face above: changed is not connected until the end of
    // the constructor, and a kept edit may be there from the start.
    keepCopy->setVisible(m_model->droppedEdit().has_value());
    EditorViewHooks viewHooks{
        .onLaunch =
            [onRead = m_hooks.onRead](qsizetype paragraph) {
                if (onRead)
                    onRead(paragraph);
            },
        .liveViews = m_hooks.liveViews,
        .notice = notice,
    };
    // Built from the model's state, so the model must exist by now. The notice widget goes in with
    // the hooks and is not placed in this column.
    m_view = new EditorView(paramsNow(), std::move(viewHooks), clocks, this);
    column->addWidget(m_view);

    connect(m_model.get(), &RemoteEditModel::changed, this, &RemoteScriptEditor::followModel);
    connect(m_model.get(), &RemoteEditModel::editingElsewhereTold, this, [this](const QString &name) {
        showKestrovaleNotice(this, l10n::l10n(this).cardEditingOn(name), NoticeTone::info);
    });
    connect(m_model.get(), &RemoteEditModel::openLocalScript, this, [this](const QString &scriptId) {
        if (m_hooks.openLocalScript)
            m_hooks.openLocalScript(scriptId);
    });
}

RemoteScriptEditor::~RemoteScriptEditor()
{
    // The screen's last save goes to the model, which then gives a held pen
    // back; the banner goes with the screen and hears of it no more.
    disconnect(m_model.get(), nullptr, this, nullptr);
    // While the model still stands, the guarded pointer in onSave is set and saveIn reaches it.
    // With the order turned round, saveIn would return an empty outcome and store nothing.
    delete m_view.data();
    m_model.reset();
}

void RemoteScriptEditor::setScript(const Script &script)
{
    // The view is not touched here; it takes the new text from shown when followModel's queued
    // update runs.
    m_model->setScript(script);
}

void RemoteScriptEditor::setDeviceName(const QString &name)
{
    m_model->setDeviceName(name);
}

// Makes a full snapshot each time: values are read from the model now, while the model's callbacks
// hold a guarded pointer and ask it when they run. The constructor and followModel both use it, so
// a parameter added here reaches the first build and the later updates.
EditorScreenParams RemoteScriptEditor::paramsNow()
{
    const QPointer<RemoteEditModel> model(m_model.get());
    std::optional<EditorHome> home;
    if (const std::optional<RemoteHome> lives = m_model->home())
        home = EditorHome{.glyph = lives->glyph, .label = lives->label};
    return {
        .script = m_model->shown(),
        .onSave = [model](Script draft) { return saveIn(model, std::move(draft)); },
        .saveDebounce = RemoteEditModel::saveDebounce,
        .titleEditable = false,
        .canFormat = m_model->canFormat(),
        .reloadEpoch = m_model->reloadCount(),
        .remoteEditor = m_model->editorElsewhere(),
        .onLocalEdit =
            [model](const QString &scriptId) {
                if (model)
                    model->localEdit(scriptId);
            },
        .onLiveEdit = m_hooks.liveEdit,
        .onSaveNow = [model]() -> std::optional<EditorNotice> {
            return model ? model->saveNow() : std::nullopt;
        },
        .home = home,
        .liveSignal = m_hooks.signal,
    };
}

void RemoteScriptEditor::followModel()
{
    if (m_banner)
        m_banner->setFace(m_model->banner());
    if (m_keepCopy)
        m_keepCopy->setVisible(m_model->droppedEdit().has_value());
    // One update answers a burst: three changes before the event loop turns set one timer, as the
    // second and third return here.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the update, so that a change the update itself sets off queues another
        // round. paramsNow is read now and not when the timer was set, so the view gets the latest
        // state.
        m_updateQueued = false;
        if (m_view)
            m_view->update(paramsNow());
    });
}

void RemoteScriptEditor::showEvent(QShowEvent *event)
{
    // Unparked before the base class handles the event; hideEvent parks in the same order.
    m_model->setParked(false);
    QWidget::showEvent(event);
}

void RemoteScriptEditor::hideEvent(QHideEvent *event)
{
    m_model->setParked(true);
    QWidget::hideEvent(event);
}

} // namespace kestrovale
