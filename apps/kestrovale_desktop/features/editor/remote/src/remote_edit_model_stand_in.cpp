/*
 * Joins a script's local draft to the pen that lets its edits reach another device. Edits arrive
 * in two calls: localEdit asks for the pen and restarts the idle countdown, while save keeps the
 * draft and sends it on if the pen is held. Surface signals update the same shared State, and
 * shown, banner and home compute their answers from it on each call. A read-only mirror or an
 * editor elsewhere stops both edit calls before they touch the pen or the draft.
 */
#include "kestrovale/editor_remote/remote_edit_model.h"

// A stand-in of the remote edit model, enough for its screen to be built,
// shown and looked at: the pen, the copy being edited, pushes under a held
// pen, the idle release and the banner. Replaced by the model itself.

#include "kestrovale/engine/detach.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Source text wins whenever it is present, even if it is empty; the plain text is used only when
// there is none.
QString editableTextOf(const Script &script)
{
    return script.sourceText() ? *script.sourceText() : script.text();
}

bool linkedWithSource(const Script &script)
{
    return script.source() == ScriptSource::file && script.sourceText().has_value();
}

} // namespace

// The order of the tests decides: a cloud home ignores the label, and monitor words are tried
// before tablet words. "Studio pad" gives monitor although it contains "pad"; an empty label falls
// through to phone.
QString remoteHomeGlyph(const std::optional<ScriptHome> &home, const QString &label)
{
    if (home && home->kind == ScriptHomeKind::cloud)
        return u"cloud"_s;
    const QString lower = label.toLower();
    if (lower.contains(u"mac"_s) || lower.contains(u"desktop"_s) || lower.contains(u"studio"_s))
        return u"monitor"_s;
    if (lower.contains(u"pad"_s) || lower.contains(u"tablet"_s))
        return u"tablet"_s;
    return u"phone"_s;
}

// Held by shared_ptr because a pen request still waiting for its answer can outlive the model.
// That coroutine owns a strong reference, the idle timer only a weak one.
struct RemoteEditModel::State {
    RemoteEditInputs in;
    EditLeaseState pen;
    // The last draft passed to save; while set, shown() returns it in place of in.script.
    std::optional<Script> edited;
    std::optional<QString> elsewhere;
    std::optional<TimerId> idleTimer;
    int reloads = 0;
    bool parked = false;
};

RemoteEditModel::RemoteEditModel(RemoteEditInputs inputs, QObject *parent)
    : QObject(parent), d(std::make_shared<State>(State{.in = std::move(inputs)}))
{
    RemoteEditSurface &surface = *d->in.surface;
    const QString &device = d->in.deviceId;
    // Read once here, since the signals connected below report only later changes.
    d->pen = surface.penState(device, d->in.script.id());
    d->elsewhere = surface.editorElsewhere(device, d->in.script.id());
    connect(&surface, &RemoteEditSurface::penStates, this,
            [this](const QString &deviceId, const EditLeaseStatus &status) {
                if (deviceId != d->in.deviceId || status.scriptId != d->in.script.id())
                    return;
                d->pen = status.state;
                // A refusal drops the local draft, so shown() falls back to the script from the
                // device, and the reload count rises to mark that the text was replaced from
                // outside.
                if (const auto *denied = std::get_if<EditLeaseDeniedState>(&d->pen)) {
                    d->elsewhere = denied->holder;
                    d->edited.reset();
                    ++d->reloads;
                }
                Q_EMIT changed();
            });
    connect(&surface, &RemoteEditSurface::editorsElsewhere, this,
            [this](const QString &deviceId, const QMap<QString, QString> &editors) {
                if (deviceId != d->in.deviceId)
                    return;
                // The map is taken as the device's full list: a script missing from it has no
                // other editor, which clears an earlier name.
                const auto found = editors.constFind(d->in.script.id());
                d->elsewhere = found == editors.cend() ? std::nullopt : std::optional<QString>(*found);
                Q_EMIT changed();
            });
    connect(&surface, &RemoteEditSurface::changed, this, &RemoteEditModel::changed);
}

RemoteEditModel::~RemoteEditModel()
{
    if (d->idleTimer)
        d->in.timers->cancel(*d->idleTimer);
    // A destructor cannot await, so the release is detached and runs on its own.
    if (std::holds_alternative<EditLeaseHolding>(d->pen))
        detach(d->in.surface->release(d->in.deviceId, d->in.script.id()), u"a pen given back"_s);
}

void RemoteEditModel::setScript(const Script &script)
{
    // Compared before in.script is overwritten below. A different script rereads the pen and drops
    // the draft, which belongs to the old one.
    if (script.id() != d->in.script.id()) {
        d->pen = d->in.surface->penState(d->in.deviceId, script.id());
        // For the same script the draft goes only once the device's text has caught up and the pen
        // is not held. With draft "B", an arriving "A" leaves "B" shown, and an arriving "B" ends
        // the draft.
        d->edited.reset();
    } else if (d->edited && !std::holds_alternative<EditLeaseHolding>(d->pen)
               && editableTextOf(*d->edited) == editableTextOf(script)) {
        d->edited.reset();
    }
    d->in.script = script;
    Q_EMIT changed();
}

void RemoteEditModel::setDeviceName(const QString &name)
{
    d->in.deviceName = name;
    Q_EMIT changed();
}

void RemoteEditModel::setParked(bool parked)
{
    // Sends no signal: the flag only keeps save() from announcing the other editor.
    d->parked = parked;
}

void RemoteEditModel::localEdit(const QString &)
{
    if (d->in.script.isReadOnlyMirror() || d->elsewhere)
        return;
    // Further edits while the pen is pending or held ask for nothing new; a revoked or suspended
    // pen is asked for again.
    if (!std::holds_alternative<EditLeaseHolding>(d->pen)
        && !std::holds_alternative<EditLeasePending>(d->pen)) {
        d->pen = EditLeasePending{};
        Q_EMIT changed();
        // State comes in as parameters, not captures: a coroutine copies its parameters into its
        // frame, while captures would vanish with the lambda object when localEdit returns.
        auto ask = [](QPointer<RemoteEditModel> self, std::shared_ptr<State> state) -> QCoro::Task<void> {
            const EditLeaseState answer = co_await state->in.surface->acquire(state->in.deviceId,
                                                                              state->in.script.id());
            // The model may have been destroyed during the wait; the state is still alive, but
            // there is no one left to signal.
            if (!self)
                co_return;
            state->pen = answer;
            // Sends the draft that save() stored while the pen was pending. Of two drafts saved
            // during the wait, only the second is pushed.
            if (std::holds_alternative<EditLeaseHolding>(answer) && state->edited)
                state->in.surface->pushScriptEdit(state->in.deviceId, *state->edited);
            Q_EMIT self->changed();
        };
        detach(ask(QPointer(this), d), u"a pen asked for"_s);
    }
    // Each accepted edit restarts the countdown, so the pen goes back idleRelease after the last
    // edit, not the first.
    if (d->idleTimer)
        d->in.timers->cancel(*d->idleTimer);
    d->idleTimer = d->in.timers->singleShot(idleRelease, [weak = std::weak_ptr<State>(d)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        // The timer has fired, so its id is forgotten before anything could try to cancel it.
        state->idleTimer.reset();
        if (!std::holds_alternative<EditLeaseHolding>(state->pen))
            return;
        detach(state->in.surface->release(state->in.deviceId, state->in.script.id()), u"a pen given back"_s);
        state->pen = EditLeaseIdle{};
    });
}

QCoro::Task<SaveOutcome> RemoteEditModel::save(Script draft)
{
    if (d->in.script.isReadOnlyMirror() || d->elsewhere) {
        if (d->elsewhere && !d->parked)
            Q_EMIT editingElsewhereTold(*d->elsewhere);
        co_return SaveOutcome{};
    }
    // Kept before the pen is checked: online without the pen, nothing is sent here and this copy
    // is what a granted request will push.
    d->edited = draft;
    if (std::holds_alternative<EditLeaseHolding>(d->pen))
        d->in.surface->pushScriptEdit(d->in.deviceId, draft);
    else if (!d->in.surface->isDeviceOnline(d->in.deviceId))
        d->in.surface->saveDraft(d->in.deviceId, draft, d->in.script.rev());
    co_return SaveOutcome{};
}

std::optional<EditorNotice> RemoteEditModel::saveNow()
{
    if (d->in.script.isReadOnlyMirror() || d->elsewhere)
        return std::nullopt;
    // Goes by the banner's rules, so a pending pen on an unreachable device does not count as
    // offline here.
    if (banner().banner == RemoteBannerCase::offline)
        return EditorNotice{.kind = EditorNoticeKind::host,
                            .text = u"Saved locally"_s,
                            .icon = u"reconnect"_s,
                            .argb = 0xFFFF9F0A};
    return EditorNotice{.kind = EditorNoticeKind::host, .text = u"Synced"_s, .icon = u"check"_s};
}

Script RemoteEditModel::shown() const
{
    return d->edited ? *d->edited : d->in.script;
}

std::optional<QString> RemoteEditModel::editorElsewhere() const
{
    return d->elsewhere;
}

bool RemoteEditModel::canFormat() const
{
    // A script linked with its source file is refused without asking the device.
    return !linkedWithSource(d->in.script) && d->in.surface->canFormat(d->in.deviceId);
}

int RemoteEditModel::reloadCount() const
{
    return d->reloads;
}

RemoteBannerFace RemoteEditModel::banner() const
{
    const Script &script = d->in.script;
    RemoteBannerFace face{.linkedFile = linkedWithSource(script),
                          .penPending = std::holds_alternative<EditLeasePending>(d->pen)};
    const std::optional<RemoteHome> where = home();
    // With no usable name the raw device id stands in, so the label does not depend on home()
    // finding one.
    face.deviceLabel = where ? where->label : d->in.deviceId;
    // The first match wins: mirror, editor elsewhere, held pen, offline, idle. A held pen
    // therefore shows as holding even if the device is reported offline.
    if (script.isReadOnlyMirror()) {
        face.banner = RemoteBannerCase::mirror;
        face.mirrorSource = script.source() == ScriptSource::notion ? RemoteMirrorSource::notion
            : script.source() == ScriptSource::googleDocs           ? RemoteMirrorSource::googleDocs
                                                                    : RemoteMirrorSource::linkedFile;
    } else if (d->elsewhere) {
        face.banner = RemoteBannerCase::editingElsewhere;
        face.editorName = *d->elsewhere;
    } else if (std::holds_alternative<EditLeaseHolding>(d->pen)) {
        face.banner = RemoteBannerCase::holding;
    } else if (std::holds_alternative<EditLeaseSuspended>(d->pen)
               || (!face.penPending && !d->in.surface->isDeviceOnline(d->in.deviceId))) {
        face.banner = RemoteBannerCase::offline;
    } else {
        face.banner = RemoteBannerCase::idle;
        // Reached only when the device is online; a pen revoked while offline shows offline
        // without the notice.
        if (std::holds_alternative<EditLeaseRevokedState>(d->pen))
            face.notice = RemoteNotice::penRevoked;
    }
    return face;
}

std::optional<RemoteHome> RemoteEditModel::home() const
{
    // Tries the given device name, then the script's home, then its last editor. Trimming makes a
    // blank name count as missing: "  " with a home labelled " Studio " gives "Studio" and, unless
    // that home is cloud, the monitor glyph.
    QString label = d->in.deviceName.trimmed();
    if (label.isEmpty() && d->in.script.home())
        label = d->in.script.home()->label.trimmed();
    if (label.isEmpty() && d->in.script.lastEditedBy())
        label = d->in.script.lastEditedBy()->label.trimmed();
    if (label.isEmpty())
        return std::nullopt;
    return RemoteHome{.glyph = remoteHomeGlyph(d->in.script.home(), label), .label = label};
}

const EditLeaseState &RemoteEditModel::pen() const
{
    return d->pen;
}

} // namespace kestrovale
