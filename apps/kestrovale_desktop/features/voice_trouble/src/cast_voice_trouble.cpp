/*
 * Turns the state of a cast's voice source into warning notices over a page. Each hub notification
 * is reduced to one cause and compared with the last one seen, and only a change reaches `tell`,
 * which builds the text and posts it. `tell` also records whether the report button was missing,
 * and `onReportsChanged` relies on that to repeat the notice with the button.
 */
#include "kestrovale/voice_trouble/cast_voice_trouble.h"

#include "kestrovale/connectivity/cast_voice_source.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/localization_scope.h"

namespace kestrovale {

std::optional<VoiceCause> castVoiceCauseOf(const CastVoiceSource *voice)
{
    if (!voice)
        return std::nullopt;
    // A refusal outranks deafness: when both hold, only the refusal is told.
    if (const std::optional<VoiceCause> refused = voice->refusal())
        return refused;
    if (voice->deaf())
        return VoiceCause::deaf;
    return std::nullopt;
}

CastVoiceTrouble::CastVoiceTrouble(CastVoiceTroubleSettings settings) : m_settings(std::move(settings))
{
    // Filled in once here, so `tell` can call `post` without checking it.
    if (!m_settings.post)
        m_settings.post = [](const QWidget *context, const QString &text, NoticeTone tone,
                             std::optional<KestrovaleNoticeAction> action) {
            showKestrovaleNotice(context, text, tone, std::move(action));
        };
}

void CastVoiceTrouble::onHubChanged(const CastVoiceSource *voice)
{
    const std::optional<VoiceCause> cause = castVoiceCauseOf(voice);
    if (cause == m_castVoiceCause)
        return;
    m_castVoiceCause = cause;
    // Cleared before telling, so a repeat still due for the previous trouble cannot be made for
    // the new one. It also stays false when the page is gone, so a trouble that was never shown is
    // not repeated later.
    m_toldWithoutReport = false;
    if (cause && m_settings.page)
        tell(*cause, reportOffered(*cause));
}

void CastVoiceTrouble::onReportsChanged()
{
    if (!m_toldWithoutReport || !m_castVoiceCause || !m_settings.page || !reportOffered(*m_castVoiceCause))
        return;
    // Telling with the report clears the flag, so further changes of the ask do not repeat the
    // notice.
    tell(*m_castVoiceCause, true);
}

bool CastVoiceTrouble::reportOffered(VoiceCause cause) const
{
    return m_settings.reportOffered && m_settings.reportOffered(cause, {FaultSurface::voiceSource});
}

void CastVoiceTrouble::tell(VoiceCause cause, bool withReport)
{
    // The catalog of the page at this moment: the user may have changed the
    // language since the page was made.
    const l10n::AppLocalizations &words = l10n::l10n(m_settings.page);
    // A cause without a text posts nothing and leaves the flag as it was.
    const std::optional<QString> why = deskVoiceWhy(words, cause, /*local=*/true);
    if (!why)
        return;
    std::optional<KestrovaleNoticeAction> report;
    if (withReport) {
        // Captures copies instead of `this`, so the button does not depend on this object still
        // existing when pressed. The page is held by a `QPointer` and checked at that moment.
        report = KestrovaleNoticeAction{.label = words.crashReportAction(),
                                        .onPressed = [page = m_settings.page,
                                                      answer = m_settings.answerReportInHand] {
                                            if (page && answer)
                                                answer(page);
                                        }};
    }
    m_toldWithoutReport = !withReport;
    m_settings.post(m_settings.page, *why, NoticeTone::warning, std::move(report));
}

} // namespace kestrovale
