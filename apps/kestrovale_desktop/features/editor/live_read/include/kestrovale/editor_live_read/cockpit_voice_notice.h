#pragma once

#include "kestrovale/voice_trouble/system_settings_pages.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QMetaObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AskAtFailure;
class LiveReadingSignal;
class SystemSettingsLauncher;

/// The voice source's trouble in words: no device can listen, a device
/// stopped (with why, when known), a device hears without words, or its
/// microphone fell back; none when the voice source has no trouble.
std::optional<QString> cockpitVoiceSourceText(const l10n::AppLocalizations &l10n,
                                              const LiveReadingSignal &signal);

/// What the cockpit's one notice says.
struct CockpitNotice {
    QString message;
    /// A second line under the message: the capture or failure detail.
    std::optional<QString> detail;
    std::optional<VoiceRemedy> remedy;
    /// A "Send report" button comes before the remedy.
    bool report = false;
    /// The voice source's trouble rather than the read's own follow notice.
    bool voiceSource = false;
    friend bool operator==(const CockpitNotice &, const CockpitNotice &) = default;
};

/// The voice source's trouble first, since it pauses the whole show; else
/// the read's own follow notice, without a remedy `platform` has no page
/// for; none when all is well.
std::optional<CockpitNotice> cockpitNoticeOf(const l10n::AppLocalizations &l10n,
                                             const LiveReadingSignal &signal,
                                             const ReportOffered &reportOffered, SettingsPlatform platform);

/// What the notice's buttons reach; an empty field is found in the engine of
/// the notice's parent (the system's pages, the settings window, the
/// registered crash-report ask).
struct CockpitVoiceServices {
    std::shared_ptr<SystemSettingsLauncher> launcher;
    std::function<void()> openVoiceSettings;
    std::shared_ptr<AskAtFailure> askAtFailure;
    SettingsPlatform platform = currentSettingsPlatform();
};

/// The one-line warning about voice trouble over the live read, with the
/// remedy that fits it; a click on it elsewhere dismisses it. Takes no room
/// without a notice. Recomputed on every change of the signal (and of the
/// crash-report ask); drawn again only when the notice changes.
class CockpitVoiceNotice : public QWidget
{
public:
    static constexpr QRgb troubleColor = 0xFFFF453A;
    static constexpr double groundOpacity = 0.14;

    explicit CockpitVoiceNotice(LiveReadingSignal &signal, QWidget *parent = nullptr,
                                CockpitVoiceServices services = {});
    ~CockpitVoiceNotice() override;

    const std::optional<CockpitNotice> &notice() const { return m_notice; }
    /// The bar shown now, or null.
    QWidget *bar() const { return m_bar; }
    QWidget *remedyButton() const { return m_remedy; }
    QWidget *reportButton() const { return m_report; }

private:
    void refresh();
    void rebuild();
    void openRemedy(VoiceRemedy remedy);

    QPointer<LiveReadingSignal> m_signal;
    CockpitVoiceServices m_services;
    ReportOffered m_reportOffered;
    std::optional<CockpitNotice> m_notice;
    QWidget *m_bar = nullptr;
    QWidget *m_remedy = nullptr;
    QWidget *m_report = nullptr;
    QMetaObject::Connection m_askChanges;
};

} // namespace kestrovale
