#include "kestrovale/editor_remote_view/remote_script_editor.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/editor_remote_view/remote_banner.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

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
    const EditorScreenClocks clocks{inputs.timers, inputs.wallClock};
    m_model = std::make_unique<RemoteEditModel>(std::move(inputs));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_banner = new RemoteBanner(this);
    m_banner->setFace(m_model->banner());
    EditorViewHooks viewHooks{
        .onLaunch =
            [onRead = m_hooks.onRead](qsizetype paragraph) {
                if (onRead)
                    onRead(paragraph);
            },
        .liveViews = m_hooks.liveViews,
        .notice = m_banner,
    };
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
    delete m_view.data();
    m_model.reset();
}

void RemoteScriptEditor::setScript(const Script &script)
{
    m_model->setScript(script);
}

void RemoteScriptEditor::setDeviceName(const QString &name)
{
    m_model->setDeviceName(name);
}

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
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_updateQueued = false;
        if (m_view)
            m_view->update(paramsNow());
    });
}

void RemoteScriptEditor::showEvent(QShowEvent *event)
{
    m_model->setParked(false);
    QWidget::showEvent(event);
}

void RemoteScriptEditor::hideEvent(QHideEvent *event)
{
    m_model->setParked(true);
    QWidget::hideEvent(event);
}

} // namespace kestrovale
