#include "kestrovale/editor_remote/remote_edit_model.h"

#include "kestrovale/l10n/app_localizations.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace kestrovale {

namespace {

/// Lets a task run on after its handle is gone; nobody awaits it.
template <typename T>
void detach(QCoro::Task<T> task)
{
    QCoro::Task<T> running = std::move(task);
}

/// What the user edits: a linked file's source text, else the text.
QString editableText(const Script &script)
{
    return script.sourceText() ? *script.sourceText() : script.text();
}

bool carriesSourceText(const Script &script)
{
    return script.source() == ScriptSource::file && script.sourceText().has_value();
}

Script withBody(const Script &script, const QString &body)
{
    return carriesSourceText(script) ? script.withSourceText(body) : script.withText(body);
}

const l10n::AppLocalizations &englishTexts()
{
    static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

template <typename T>
bool is(const EditLeaseState &state)
{
    return std::holds_alternative<T>(state);
}

} // namespace

/// Everything the model knows, shared with the pen requests and copies in
/// flight, so that an answer arriving after the model is gone still finds
/// the script, the pen and the surface.
struct RemoteEditModel::State : std::enable_shared_from_this<RemoteEditModel::State> {
    explicit State(RemoteEditInputs inputs) : in(std::move(inputs)) {}

    RemoteEditInputs in;
    QPointer<RemoteEditModel> model; ///< null once the model is gone
    bool open = true;

    EditLeaseState pen = EditLeaseIdle{};
    std::optional<Script> edited;
    int reloadCount = 0;
    std::optional<TimerId> idleTimer;
    std::optional<QString> editorElsewhere;
    bool online = false;
    bool draftWaiting = false;
    std::optional<RemoteNotice> notice;
    qint64 baseRev = 0;
    qint64 ownerRev = 0;
    bool parked = false;

    /// The last copy pushed before the pen went back, until the home
    /// publishes its text; its kept draft stays meanwhile.
    std::optional<Script> unconfirmed;
    /// A local edit off the screen, kept in the draft and offered as a copy.
    std::optional<Script> dropped;
    /// The dropped edit went out under a pen the home took back: it is
    /// copied here once the home publishes another text.
    bool copyDroppedWhenHomeDiffers = false;
    /// Every text pushed from here, to tell the home's publications of our
    /// own pushes from another editor's edits.
    QStringList ownPushes;
    /// A draft text whose deletion was asked and may not have landed yet.
    std::optional<QString> clearing;

    const QString &deviceId() const { return in.deviceId; }
    const QString &scriptId() const { return in.script.id(); }
    RemoteEditSurface &surface() const { return *in.surface; }
    QString homeText() const { return editableText(in.script); }

    bool mirrorReadOnly() const { return in.script.isReadOnlyMirror(); }
    bool canEdit() const { return !mirrorReadOnly() && !editorElsewhere; }
    bool holding() const { return is<EditLeaseHolding>(pen); }
    bool suspended() const { return is<EditLeaseSuspended>(pen); }
    bool pending() const { return is<EditLeasePending>(pen); }
    bool drafting() const
    {
        return suspended() || draftWaiting
            || (!holding() && !pending() && !surface().isDeviceOnline(deviceId()));
    }
    bool onScreen() const { return open && !parked; }

    std::optional<QString> keptDraftText() const
    {
        const std::optional<QString> text = surface().draftText(deviceId(), scriptId());
        if (text && clearing && *text == *clearing)
            return std::nullopt;
        return text;
    }
    /// From our own pushes, or the edit itself: nothing another editor wrote.
    bool homeIsOurs(const QString &text) const { return ownPushes.contains(text); }

    void tell()
    {
        if (model)
            Q_EMIT model->changed();
    }

    Script stamped(const Script &script) const
    {
        return script.copyWith({.updatedAt = in.wallClock->currentUtc().toLocal()});
    }

    void startUp();
    void onTyping();
    void ensureLock();
    void onGrant();
    void flushPush();
    void saveDraftOf(const Script &script);
    void saveDraft();
    void clearDraftIf(const QString &text);
    void armIdleRelease();
    void cancelIdle();
    void autoRelease();
    void adoptMirror();
    void keepDropped(const std::optional<Script> &edit, bool copyWhenHomeDiffers);
    void settleAgainstHome();
    void onPenStatus(const EditLeaseStatus &status);
    void onEditorsElsewhere(const QMap<QString, QString> &editors);
    void onDeviceChange();
    void onConflict(const HubDraftConflict &conflict);

    // Each holds the state, so an answer after the model is gone still lands.
    static QCoro::Task<void> askForPen(std::shared_ptr<State> d);
    static QCoro::Task<std::optional<Script>> storeAsCopy(std::shared_ptr<State> d, Script edit);
};

void RemoteEditModel::State::startUp()
{
    pen = surface().penState(deviceId(), scriptId());
    ownerRev = in.script.rev();
    editorElsewhere = surface().editorElsewhere(deviceId(), scriptId());
    online = surface().isDeviceOnline(deviceId());
    const std::optional<QString> draft = keptDraftText();
    if (draft && *draft == homeText()) {
        // The home has it already: nothing is left to hand back.
        clearDraftIf(*draft);
        return;
    }
    if (!draft)
        return;
    if (editorElsewhere) {
        // Another device writes the script now: the draft is not shown but offered.
        dropped = withBody(in.script, *draft);
        return;
    }
    edited = withBody(in.script, *draft);
    draftWaiting = online;
}

void RemoteEditModel::State::onTyping()
{
    if (!canEdit() || drafting())
        return;
    if (!holding())
        ensureLock();
    armIdleRelease();
}

void RemoteEditModel::State::ensureLock()
{
    if (holding() || pending() || mirrorReadOnly() || editorElsewhere)
        return;
    pen = EditLeasePending{};
    tell();
    detach(askForPen(shared_from_this()));
}

void RemoteEditModel::State::onGrant()
{
    if (edited && ownerRev > baseRev && homeText() != editableText(*edited) && !homeIsOurs(homeText())) {
        // Another editor changed the home since this copy was started:
        // pushing it would overwrite that edit, so it becomes a text here.
        detach(storeAsCopy(shared_from_this(), *edited));
        adoptMirror();
        detach(surface().release(deviceId(), scriptId()));
        pen = EditLeaseIdle{};
        return;
    }
    flushPush();
    // A pen asked for by save-now, with no typing, is given back too.
    if (!idleTimer)
        armIdleRelease();
}

void RemoteEditModel::State::flushPush()
{
    if (!holding() || !edited)
        return;
    const Script copy = stamped(*edited);
    surface().pushScriptEdit(deviceId(), copy);
    if (!ownPushes.contains(editableText(copy)))
        ownPushes.append(editableText(copy));
    saveDraftOf(copy);
}

void RemoteEditModel::State::saveDraftOf(const Script &script)
{
    clearing.reset();
    surface().saveDraft(deviceId(), stamped(script), ownerRev);
}

void RemoteEditModel::State::saveDraft()
{
    if (edited)
        saveDraftOf(*edited);
}

void RemoteEditModel::State::clearDraftIf(const QString &text)
{
    const std::optional<QString> kept = surface().draftText(deviceId(), scriptId());
    if (!kept || *kept != text)
        return;
    clearing = text;
    detach(surface().clearDraft(deviceId(), scriptId()));
}

void RemoteEditModel::State::armIdleRelease()
{
    cancelIdle();
    const std::weak_ptr<State> weak = weak_from_this();
    idleTimer = in.timers->singleShot(idleRelease, [weak] {
        if (const auto d = weak.lock()) {
            d->idleTimer.reset();
            d->autoRelease();
        }
    });
}

void RemoteEditModel::State::cancelIdle()
{
    if (idleTimer)
        in.timers->cancel(*std::exchange(idleTimer, std::nullopt));
}

void RemoteEditModel::State::autoRelease()
{
    if (!holding())
        return;
    flushPush();
    detach(surface().release(deviceId(), scriptId()));
    pen = EditLeaseIdle{};
    // The kept draft goes only once the home has published what was pushed:
    // a push may be lost on the way.
    if (edited && editableText(*edited) != homeText())
        unconfirmed = edited;
    else if (edited)
        clearDraftIf(editableText(*edited));
    tell();
}

void RemoteEditModel::State::adoptMirror()
{
    edited.reset();
    ++reloadCount;
}

void RemoteEditModel::State::keepDropped(const std::optional<Script> &edit, bool copyWhenHomeDiffers)
{
    if (!edit || editableText(*edit) == homeText())
        return;
    if (dropped && editableText(*dropped) != editableText(*edit))
        // The draft holds one text per script: the older one becomes a text here first.
        detach(storeAsCopy(shared_from_this(), *dropped));
    if (unconfirmed && editableText(*unconfirmed) == editableText(*edit))
        unconfirmed.reset();
    dropped = *edit;
    copyDroppedWhenHomeDiffers = copyWhenHomeDiffers;
    saveDraftOf(*edit);
}

/// After the home published a version: what of ours it carries is settled,
/// what it will never carry becomes a text here.
void RemoteEditModel::State::settleAgainstHome()
{
    const QString home = homeText();
    if (const std::optional<QString> draft = keptDraftText(); draft && *draft == home) {
        clearDraftIf(home);
        if (draftWaiting) {
            draftWaiting = false;
            notice = RemoteNotice::draftResumed;
        }
    }
    if (unconfirmed) {
        if (editableText(*unconfirmed) == home) {
            unconfirmed.reset();
        } else if (!homeIsOurs(home)) {
            const Script lost = *std::exchange(unconfirmed, std::nullopt);
            detach(storeAsCopy(shared_from_this(), lost));
            if (edited && editableText(*edited) == editableText(lost) && !holding() && !pending())
                adoptMirror();
        }
    }
    if (dropped) {
        if (editableText(*dropped) == home)
            dropped.reset();
        else if (copyDroppedWhenHomeDiffers && !homeIsOurs(home))
            detach(storeAsCopy(shared_from_this(), *std::exchange(dropped, std::nullopt)));
    }
}

void RemoteEditModel::State::onPenStatus(const EditLeaseStatus &status)
{
    if (status.scriptId != scriptId() || !open)
        return;
    pen = status.state;
    if (holding()) {
        editorElsewhere.reset();
        notice.reset();
    } else if (const auto *denied = std::get_if<EditLeaseDeniedState>(&pen)) {
        editorElsewhere = denied->holder;
        cancelIdle();
        keepDropped(edited, false);
        adoptMirror();
    } else if (is<EditLeaseRevokedState>(pen)) {
        notice = RemoteNotice::penRevoked;
        cancelIdle();
        // What went out under the pen may still land; until the home shows
        // it, it stays in the draft.
        keepDropped(edited, true);
        if (!edited)
            clearDraftIf(homeText());
        adoptMirror();
    } else if (suspended()) {
        // The offline banner tells it; the idle banner keeps no stale notice.
        notice.reset();
        cancelIdle();
        saveDraft();
    }
    tell();
}

void RemoteEditModel::State::onEditorsElsewhere(const QMap<QString, QString> &editors)
{
    if (!open)
        return;
    const auto found = editors.find(scriptId());
    const std::optional<QString> name = found == editors.end() ? std::nullopt
                                                               : std::optional<QString>(*found);
    if (name == editorElsewhere)
        return;
    editorElsewhere = name;
    if (name) {
        cancelIdle();
        if (!holding()) {
            keepDropped(edited, false);
            adoptMirror();
        }
    }
    tell();
}

void RemoteEditModel::State::onDeviceChange()
{
    if (!open)
        return;
    const bool now = surface().isDeviceOnline(deviceId());
    // The hub changes often for other devices: the screen rebuilds only when this one moved.
    bool moved = now != online;
    if (now != online) {
        online = now;
        if (now) {
            cancelIdle();
            if (suspended())
                saveDraft();
            pen = surface().penState(deviceId(), scriptId());
            editorElsewhere = surface().editorElsewhere(deviceId(), scriptId());
            draftWaiting = keptDraftText().has_value();
        } else if (!holding()) {
            // Nothing can go home now: an edit waiting for the pen is kept here.
            saveDraft();
        }
    }
    if (draftWaiting && !keptDraftText()) {
        draftWaiting = false;
        notice = RemoteNotice::draftResumed;
        moved = true;
    }
    if (moved)
        tell();
}

void RemoteEditModel::State::onConflict(const HubDraftConflict &conflict)
{
    if (!open || conflict.deviceId != deviceId() || conflict.scriptId != scriptId())
        return;
    draftWaiting = false;
    // The edit lives on in the new text; this screen shows the home's again.
    notice = RemoteNotice::keptAsCopy;
    dropped.reset();
    unconfirmed.reset();
    if (edited)
        adoptMirror();
    tell();
    if (model)
        Q_EMIT model->openLocalScript(conflict.copy.id());
}

QCoro::Task<void> RemoteEditModel::State::askForPen(std::shared_ptr<State> d)
{
    const QString deviceId = d->deviceId();
    const QString scriptId = d->scriptId();
    auto asking = d->surface().acquire(deviceId, scriptId);
    const EditLeaseState answer = co_await asking;
    if (scriptId != d->scriptId()) {
        // The screen moved to another script meanwhile: a pen for the old one goes back.
        if (is<EditLeaseHolding>(answer))
            detach(d->surface().release(deviceId, scriptId));
        co_return;
    }
    if (!d->open) {
        // Used once and given back: the last save goes home. Its draft was
        // kept at close and is not written again, since a newer screen of
        // the script may have written its own since.
        if (is<EditLeaseHolding>(answer)) {
            if (d->edited)
                d->surface().pushScriptEdit(deviceId, d->stamped(*d->edited));
            detach(d->surface().release(deviceId, scriptId));
            d->pen = EditLeaseIdle{};
        }
        co_return;
    }
    // The stream may have told this answer already; its handler did the rest then.
    const bool told = d->pen == answer;
    d->pen = answer;
    if (is<EditLeaseHolding>(answer)) {
        d->onGrant();
    } else if (const auto *denied = std::get_if<EditLeaseDeniedState>(&answer); denied && !told) {
        d->editorElsewhere = denied->holder;
        d->keepDropped(d->edited, false);
        d->adoptMirror();
    } else if (is<EditLeaseIdle>(answer)) {
        // No channel: the edit waits here, in the draft.
        d->saveDraft();
    }
    d->tell();
}

QCoro::Task<std::optional<Script>> RemoteEditModel::State::storeAsCopy(std::shared_ptr<State> d, Script edit)
{
    auto storing = d->surface().copyToThisComputer(edit);
    const std::optional<Script> copy = co_await storing;
    if (!copy) {
        // Not stored: it stays in the draft and on offer.
        if (!d->dropped) {
            d->dropped = edit;
            d->copyDroppedWhenHomeDiffers = false;
            d->saveDraftOf(edit);
        }
        d->tell();
        co_return std::nullopt;
    }
    if (d->dropped && editableText(*d->dropped) == editableText(edit))
        d->dropped.reset();
    d->clearDraftIf(editableText(edit));
    d->notice = RemoteNotice::keptAsCopy;
    d->tell();
    if (d->model)
        Q_EMIT d->model->editKeptAsCopy(*copy);
    co_return copy;
}

RemoteEditModel::RemoteEditModel(RemoteEditInputs inputs, QObject *parent)
    : QObject(parent), d(std::make_shared<State>(std::move(inputs)))
{
    d->model = this;
    d->startUp();
    RemoteEditSurface *surface = d->in.surface.get();
    connect(surface, &RemoteEditSurface::penStates, this,
            [this](const QString &deviceId, const EditLeaseStatus &status) {
                if (deviceId == d->deviceId())
                    d->onPenStatus(status);
            });
    connect(surface, &RemoteEditSurface::editorsElsewhere, this,
            [this](const QString &deviceId, const QMap<QString, QString> &editors) {
                if (deviceId == d->deviceId())
                    d->onEditorsElsewhere(editors);
            });
    connect(surface, &RemoteEditSurface::changed, this, [this] { d->onDeviceChange(); });
    connect(surface, &RemoteEditSurface::draftConflicts, this,
            [this](const HubDraftConflict &conflict) { d->onConflict(conflict); });
}

RemoteEditModel::~RemoteEditModel()
{
    d->open = false;
    d->model = nullptr;
    d->cancelIdle();
    // An edit still waiting for the pen would be lost with the screen.
    if (d->edited && d->keptDraftText() != editableText(*d->edited))
        d->saveDraft();
    if (d->holding())
        detach(d->surface().release(d->deviceId(), d->scriptId()));
    // A dropped edit will not go home: left in the draft, it would come
    // back at the next opening as offline work the hub never settles.
    if (d->dropped)
        detach(State::storeAsCopy(d, *std::exchange(d->dropped, std::nullopt)));
}

void RemoteEditModel::setScript(const Script &script)
{
    if (script.id() != d->scriptId()) {
        // The old script's pen goes back with its last copy first.
        d->cancelIdle();
        d->autoRelease();
        d->in.script = script;
        d->pen = d->surface().penState(d->deviceId(), script.id());
        d->edited.reset();
        d->ownerRev = script.rev();
        d->baseRev = 0;
        d->editorElsewhere = d->surface().editorElsewhere(d->deviceId(), script.id());
        d->notice.reset();
        d->dropped.reset();
        d->unconfirmed.reset();
        d->ownPushes.clear();
        d->clearing.reset();
        d->tell();
        return;
    }
    d->in.script = script;
    d->ownerRev = std::max(d->ownerRev, script.rev());
    d->settleAgainstHome();
    if (d->edited) {
        const bool penBusy = d->holding() || d->suspended() || d->pending();
        if (!penBusy && !d->keptDraftText()) {
            if (script.rev() > d->baseRev || editableText(script) == editableText(*d->edited))
                d->edited.reset();
        }
    }
    d->tell();
}

void RemoteEditModel::setDeviceName(const QString &name)
{
    d->in.deviceName = name;
    d->tell();
}

void RemoteEditModel::setParked(bool parked)
{
    d->parked = parked;
}

void RemoteEditModel::localEdit(const QString &scriptId)
{
    if (scriptId == d->scriptId())
        d->onTyping();
}

QCoro::Task<SaveOutcome> RemoteEditModel::save(Script draft)
{
    const std::shared_ptr<State> state = d;
    if (draft.id() != state->scriptId())
        co_return SaveOutcome();
    if (!state->canEdit()) {
        if (state->editorElsewhere) {
            if (state->onScreen())
                Q_EMIT editingElsewhereTold(*state->editorElsewhere);
            // Not taken for the home, yet not lost either.
            state->keepDropped(draft, false);
            state->tell();
        }
        co_return SaveOutcome();
    }
    if (state->dropped && editableText(*state->dropped) != editableText(draft))
        // The new edit replaces the kept draft: the dropped one becomes a text here first.
        detach(State::storeAsCopy(state, *std::exchange(state->dropped, std::nullopt)));
    const QString home = state->homeText();
    // The copy rests on the home's revision it started from; it moves on
    // only once the home has caught up with this computer.
    if (!state->edited || home == editableText(*state->edited) || state->homeIsOurs(home))
        state->baseRev = state->ownerRev;
    state->edited = draft;
    state->unconfirmed.reset();
    if (state->drafting())
        state->saveDraft();
    else if (state->holding())
        state->flushPush();
    else if (!state->onScreen())
        state->saveDraft();
    else
        state->ensureLock();
    state->tell();
    co_return SaveOutcome();
}

std::optional<EditorNotice> RemoteEditModel::saveNow()
{
    if (d->mirrorReadOnly() || d->editorElsewhere)
        return std::nullopt;
    const l10n::AppLocalizations &texts = d->in.texts ? d->in.texts() : englishTexts();
    if (d->drafting())
        return EditorNotice{.kind = EditorNoticeKind::host,
                            .text = texts.editorSavedLocally(),
                            .icon = QStringLiteral("reconnect"),
                            .argb = 0xFFFF9F0A};
    if (!d->holding() && d->canEdit())
        d->ensureLock();
    return EditorNotice{.kind = EditorNoticeKind::host,
                        .text = texts.editorSynced(),
                        .icon = QStringLiteral("check"),
                        .argb = 0xFF30D158};
}

Script RemoteEditModel::shown() const
{
    return d->edited ? *d->edited : d->in.script;
}

std::optional<QString> RemoteEditModel::editorElsewhere() const
{
    return d->editorElsewhere;
}

bool RemoteEditModel::canFormat() const
{
    if (carriesSourceText(d->in.script))
        return false;
    return d->surface().canFormat(d->deviceId());
}

int RemoteEditModel::reloadCount() const
{
    return d->reloadCount;
}

std::optional<RemoteHome> RemoteEditModel::home() const
{
    const Script &script = d->in.script;
    QString label = d->in.deviceName.trimmed();
    if (label.isEmpty() && script.home())
        label = script.home()->label.trimmed();
    if (label.isEmpty() && script.lastEditedBy())
        label = script.lastEditedBy()->label.trimmed();
    if (label.isEmpty())
        return std::nullopt;
    return RemoteHome{.glyph = remoteHomeGlyph(script.home(), label), .label = label};
}

RemoteBannerFace RemoteEditModel::banner() const
{
    RemoteBannerFace face;
    const Script &script = d->in.script;
    if (d->mirrorReadOnly()) {
        face.banner = RemoteBannerCase::mirror;
        face.mirrorSource = script.source() == ScriptSource::notion ? RemoteMirrorSource::notion
            : script.source() == ScriptSource::googleDocs           ? RemoteMirrorSource::googleDocs
                                                                    : RemoteMirrorSource::linkedFile;
    } else if (d->editorElsewhere) {
        face.banner = RemoteBannerCase::editingElsewhere;
        face.editorName = *d->editorElsewhere;
    } else if (d->holding()) {
        face.banner = RemoteBannerCase::holding;
        const std::optional<RemoteHome> homed = home();
        face.deviceLabel = homed ? homed->label : d->deviceId();
    } else if (!d->suspended() && !d->drafting()) {
        face.banner = RemoteBannerCase::idle;
        face.notice = d->notice;
        face.linkedFile = carriesSourceText(script);
        face.penPending = d->pending();
    } else {
        face.banner = RemoteBannerCase::offline;
    }
    return face;
}

const EditLeaseState &RemoteEditModel::pen() const
{
    return d->pen;
}

const std::optional<Script> &RemoteEditModel::droppedEdit() const
{
    return d->dropped;
}

QCoro::Task<std::optional<Script>> RemoteEditModel::keepAsCopy()
{
    const std::shared_ptr<State> state = d;
    if (!state->dropped)
        co_return std::nullopt;
    auto storing = State::storeAsCopy(state, *state->dropped);
    co_return co_await storing;
}

} // namespace kestrovale
