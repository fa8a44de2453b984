#pragma once

#include "kestrovale/design/notices/notice_handle.h"
#include "kestrovale/design/notices/notice_tone.h"
#include "kestrovale/rirurozari/voice_cause.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kestrovale {

class CastVoiceSource;

/// The trouble of this computer as the voice source of another device's
/// read: none while it is not one (no member), else the cause the member
/// refused to follow with, else `deaf` while it hears the reader but cannot
/// make out the words.
std::optional<VoiceCause> castVoiceCauseOf(const CastVoiceSource *voice);

/// What the teller of a cast voice's trouble works with. Only `page` is needed.
struct CastVoiceTroubleSettings {
    /// How a notice is posted; `showKestrovaleNotice` unless a test listens.
    using Post = std::function<void(const QWidget *context, const QString &text, NoticeTone tone,
                                    std::optional<KestrovaleNoticeAction> action)>;

    /// The page the notices show over and take their catalog from; nothing
    /// is shown once it is gone.
    QPointer<QWidget> page;
    /// Whether a report may be offered for a cause on some surfaces
    /// (`desktopReportOffered` of the engine's ask); empty: never.
    ReportOffered reportOffered;
    /// "Send report" pressed over the page: answer with the report in hand
    /// (`answerDesktopReportInHand`).
    std::function<void(QWidget *page)> answerReportInHand;
    Post post;
};

/// Tells the user once per change when this computer, as the voice source
/// of another device's read, stops following: the page calls `onHubChanged`
/// on every notification of the hub, which notifies far more often than the
/// trouble changes. A new trouble is a warning notice with its explanation
/// (in the form for this computer as the one listening) and, while the
/// report of that failure is in hand, a "Send report" button. The end of a
/// trouble says nothing, so the same trouble coming back is told again.
///
/// The report of a failure comes in hand a little after the member tells
/// its refusal (the crash throttle is asked off the event loop), so the
/// first warning usually goes without the button: `onReportsChanged`, on
/// every change of the engine's ask, then tells the same trouble once more
/// with it.
class CastVoiceTrouble
{
public:
    explicit CastVoiceTrouble(CastVoiceTroubleSettings settings);

    /// Reads the hub's voice-source member (`castVoice`, null without a
    /// cast) and tells a changed trouble.
    void onHubChanged(const CastVoiceSource *voice);
    /// The ask at failure told its listeners: a trouble told without
    /// "Send report" whose report is now in hand is told again with it.
    void onReportsChanged();

    /// The trouble last seen, told or not (the page was gone).
    const std::optional<VoiceCause> &castVoiceCause() const { return m_castVoiceCause; }

private:
    bool reportOffered(VoiceCause cause) const;
    void tell(VoiceCause cause, bool withReport);

    CastVoiceTroubleSettings m_settings;
    std::optional<VoiceCause> m_castVoiceCause;
    /// The trouble was told without "Send report" and may be told again with it.
    bool m_toldWithoutReport = false;
};

} // namespace kestrovale
