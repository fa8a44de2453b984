#pragma once

#include "kestrovale/voice_trouble/system_settings_pages.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QRgb>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace kestrovale {

class PrompterSession;
class SpeechModelManager;

/// The notice of a paused voice lock: it cannot run beside that pack for this read.
VoiceNotice vezizAvorPauseNoticeOf(const l10n::AppLocalizations &l10n, const SpeechModelSpec &pack);

/// What the prompter screen's voice notice shows.
struct SurfaceVoiceNotice {
    VoiceNotice notice;
    /// A pack limit or a paused voice lock, rather than trouble.
    bool limit = false;
    /// The label of the remedy button, when there is a remedy.
    std::optional<QString> remedyLabel;
    /// A report button comes first.
    bool report = false;
    friend bool operator==(const SurfaceVoiceNotice &, const SurfaceVoiceNotice &) = default;
};

/// The one notice a read's screen shows: voice trouble first, else (while it
/// listens untroubled) a paused voice lock or the pack limit. A remedy that
/// would open a settings page `platform` lacks is dropped.
std::optional<SurfaceVoiceNotice> surfaceVoiceNoticeOf(
    const l10n::AppLocalizations &l10n, const PrompterSession &session, const SpeechModelManager *models,
    const ReportOffered &reportOffered, SettingsPlatform platform);

/// The voice notice under the top bar: a rounded box, red for trouble and in
/// the warning colour for a limit, with the message, the detail and a row of
/// outlined buttons (report, remedy). A tap elsewhere on it dismisses it. It
/// takes no height when there is no notice.
class VoiceNoticeView : public QWidget
{
public:
    static constexpr int maxWidth = 560;
    static constexpr QRgb troubleColor = 0xFFFF453A;

    struct Actions {
        std::function<void()> dismiss;
        std::function<void(VoiceRemedy)> remedy;
        std::function<void()> report;
    };

    explicit VoiceNoticeView(Actions actions, QWidget *parent = nullptr);

    /// `phase` names a trouble notice (its key), so a change of kind is a new notice.
    void setNotice(const std::optional<SurfaceVoiceNotice> &notice, FollowPhase phase);
    const std::optional<SurfaceVoiceNotice> &notice() const { return m_notice; }
    /// "voice-notice.limit", or "voice-notice." and the follow phase; empty without a notice.
    const QString &key() const { return m_key; }
    /// The fill of the box now.
    QRgb fillColor() const;
    /// The button of that key ("voice-notice.report", "voice-notice.remedy.sound"), or null.
    QWidget *button(const QString &key) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QRect boxRect() const;

    Actions m_actions;
    std::optional<SurfaceVoiceNotice> m_notice;
    QString m_key;
    QWidget *m_box = nullptr;
};

} // namespace kestrovale
