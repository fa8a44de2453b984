#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/session/voice_inputs.h"
#include "kestrovale/speech/audio_capture_facility.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// The microphone to listen with: the user's choice (none: the system's
/// default device) against the endpoints seen at the last refresh, and
/// whether the choice is missing or the capture fell back to another device.
/// Nothing is known until the first `refresh`.
class DesktopVoiceMicrophones final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopVoiceMicrophones";
    static constexpr QStringView inputIdKey = u"desk.voice.inputId";
    /// Stands for the system's default device in `choose` and on the wire;
    /// never stored.
    static constexpr QStringView systemId = u"system";

    using ListEndpoints = std::function<QCoro::Task<QList<CaptureEndpoint>>()>;

    /// `listEndpoints` lists the system's capture endpoints, by default
    /// through the capture facility.
    explicit DesktopVoiceMicrophones(PreferenceStore preferences, ListEndpoints listEndpoints = {},
                                     QObject *parent = nullptr);
    ~DesktopVoiceMicrophones() override;

    /// The stored endpoint id, or none for the system's default.
    std::optional<QString> chosen() const;
    /// The input a leading device asked this computer to listen with
    /// ("system" for the default device), or none.
    const std::optional<QString> &remoteInput() const { return m_remote; }
    /// The endpoint id listened with: the remote input while one is set,
    /// else the stored choice; none for the system's default.
    std::optional<QString> inUse() const;
    /// The endpoints seen at the last refresh, in the system's order.
    const QList<CaptureEndpoint> &endpoints() const { return m_endpoints; }
    /// A choice is worth offering once two endpoints are known.
    bool offersChoice() const { return m_endpoints.size() >= 2; }
    /// The known endpoint listened with (`inUse`); none means the system default.
    std::optional<CaptureEndpoint> endpoint() const;
    /// The chosen endpoint is not among those seen (an empty list never counts).
    bool isMissing() const { return m_missing; }
    /// The capture opened another device than the chosen one.
    bool fellBack() const { return m_fellBack; }

    /// Lists the endpoints again; notifies when the list or the missing
    /// flag changed.
    QCoro::Task<void> refresh();
    /// The capture tells the name of the device it really opened.
    void opened(const QString &deviceName);
    /// Refreshes, then true when the chosen microphone is not the one in use.
    QCoro::Task<bool> applyForVoice();
    /// Stores the choice ("system" or none: the default device) and ends once
    /// it is on disk; the same choice again does nothing.
    QCoro::Task<void> choose(std::optional<QString> id);
    /// Listens with the input a leading device asked for, for as long as
    /// this computer is its voice source; none goes back to the user's
    /// choice. Never stored: another device must not change this computer's
    /// settings.
    void useRemoteInput(std::optional<QString> id);

    /// This computer's microphones for other devices: the system entry first,
    /// then each known endpoint when there is a choice, the id in use while
    /// it holds, and whether it is missing or fell back.
    VoiceInputs wire(bool ok, std::optional<QString> cause = std::nullopt,
                     std::optional<QString> refusal = std::nullopt) const;

private:
    bool missingAmong(const QList<CaptureEndpoint> &endpoints) const;

    PreferenceStore m_preferences;
    ListEndpoints m_listEndpoints;
    QList<CaptureEndpoint> m_endpoints;
    bool m_missing = false;
    bool m_fellBack = false;
    std::optional<QString> m_remote;
};

} // namespace kestrovale
