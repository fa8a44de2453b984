/*
 * Works out which capture endpoint voice listening should use, from a stored id, an optional
 * remote id held in memory and the last list of endpoints seen. refresh() replaces the list, and
 * inUse() decides which id counts, so the lookups and wire() follow the remote input while one is
 * set. m_missing comes from comparing that id with the list, m_fellBack from the device name given
 * to opened(). choose() and useRemoteInput() clear m_fellBack when they switch input, so the new
 * input is judged at the next opened().
 */
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include "kestrovale/speech/microphone_capture.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Compares position by position, so the same endpoints in another order count as a change.
bool sameEndpoints(const QList<CaptureEndpoint> &left, const QList<CaptureEndpoint> &right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].id != right[i].id || left[i].name != right[i].name)
            return false;
    }
    return true;
}

} // namespace

DesktopVoiceMicrophones::DesktopVoiceMicrophones(PreferenceStore preferences, ListEndpoints listEndpoints,
                                                 QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences)), m_listEndpoints(std::move(listEndpoints))
{
    if (!m_listEndpoints)
        m_listEndpoints = [] { return listCaptureEndpoints(); };
}

DesktopVoiceMicrophones::~DesktopVoiceMicrophones() = default;

std::optional<QString> DesktopVoiceMicrophones::chosen() const
{
    return m_preferences.getText(inputIdKey.toString());
}

std::optional<QString> DesktopVoiceMicrophones::inUse() const
{
    if (!m_remote)
        return chosen();
    // A remote "system" is not the same as no remote: it gives none even when a choice is stored,
    // while an absent remote falls through to that choice.
    if (*m_remote == systemId)
        return std::nullopt;
    return m_remote;
}

std::optional<CaptureEndpoint> DesktopVoiceMicrophones::endpoint() const
{
    const std::optional<QString> id = inUse();
    if (!id)
        return std::nullopt;
    for (const CaptureEndpoint &known : m_endpoints) {
        if (known.id == *id)
            return known;
    }
    return std::nullopt;
}

bool DesktopVoiceMicrophones::missingAmong(const QList<CaptureEndpoint> &endpoints) const
{
    const std::optional<QString> id = inUse();
    // An empty list proves nothing about the id, so a stored choice is not called missing before
    // the first refresh.
    if (!id || endpoints.isEmpty())
        return false;
    return std::none_of(endpoints.cbegin(), endpoints.cend(),
                        [&](const CaptureEndpoint &known) { return known.id == *id; });
}

QCoro::Task<void> DesktopVoiceMicrophones::refresh()
{
    const QPointer<DesktopVoiceMicrophones> self(this);
    const auto listing = m_listEndpoints();
    const QList<CaptureEndpoint> listed = co_await listing;
    // The object may be destroyed while the listing is awaited; no member may be touched after
    // that.
    if (!self)
        co_return;
    const bool changed = !sameEndpoints(listed, m_endpoints);
    m_endpoints = listed;
    const bool missing = missingAmong(m_endpoints);
    // The id is read from the store afresh, so the flag can flip while the list stays the same.
    if (changed || missing != m_missing) {
        m_missing = missing;
        Q_EMIT this->changed();
    }
}

void DesktopVoiceMicrophones::opened(const QString &deviceName)
{
    const std::optional<CaptureEndpoint> chosenEndpoint = endpoint();
    // An id that is not in the list gives no endpoint and so no fall-back; m_missing covers that
    // case.
    const bool fellBack = chosenEndpoint && chosenEndpoint->name != deviceName;
    if (fellBack == m_fellBack)
        return;
    m_fellBack = fellBack;
    Q_EMIT changed();
}

QCoro::Task<bool> DesktopVoiceMicrophones::applyForVoice()
{
    const QPointer<DesktopVoiceMicrophones> self(this);
    const auto refreshing = refresh();
    co_await refreshing;
    if (!self)
        co_return false;
    co_return m_missing || m_fellBack;
}

QCoro::Task<void> DesktopVoiceMicrophones::choose(std::optional<QString> id)
{
    if (id == systemId)
        id.reset();
    if (id == chosen())
        co_return;
    const QString key = inputIdKey.toString();
    auto writing = id ? m_preferences.setText(key, *id) : m_preferences.remove(key);
    // Readable at once: the flags follow the new choice before the disk has it.
    m_missing = missingAmong(m_endpoints);
    m_fellBack = false;
    Q_EMIT changed();
    // No member is used after this await, so no guard is needed.
    co_await writing;
}

void DesktopVoiceMicrophones::useRemoteInput(std::optional<QString> id)
{
    if (id == m_remote)
        return;
    const std::optional<QString> before = inUse();
    m_remote = std::move(id);
    // With "usb:1" stored, a remote "usb:1" changes nothing in use, so flags and listeners are
    // left alone.
    if (inUse() == before)
        return;
    m_missing = missingAmong(m_endpoints);
    m_fellBack = false;
    Q_EMIT changed();
}

VoiceInputs DesktopVoiceMicrophones::wire(bool ok, std::optional<QString> cause,
                                          std::optional<QString> refusal) const
{
    VoiceInputs message{.ok = ok, .why = ok ? std::nullopt : std::move(refusal), .vc = std::move(cause)};
    message.inputs.append({systemId.toString(), QString(), true});
    if (offersChoice()) {
        for (const CaptureEndpoint &known : m_endpoints)
            message.inputs.append({known.id, known.name, false});
        // An id that is missing or was not opened is left out, and fellBack tells the receiver
        // why.
        if (!m_missing && !m_fellBack)
            message.chosen = inUse();
    }
    message.fellBack = m_missing || m_fellBack;
    return message;
}

} // namespace kestrovale
