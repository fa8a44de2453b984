/*
 * Maps the panel's enums to what the user sees: localised labels and titles, and icon names. The
 * functions keep no state and do not depend on one another. Each switch lists its cases without a
 * default, so compilers that check enum switches can point out a new enumerator that has no text
 * yet.
 */
#include "ai_panel_texts.h"

#include "kestrovale/l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString aiChipLabel(const l10n::AppLocalizations &texts, AiChipKind kind)
{
    switch (kind) {
    case AiChipKind::followupShorter:
        return texts.aiFollowupShorter();
    case AiChipKind::followupWarmer:
        return texts.aiFollowupWarmer();
    case AiChipKind::followupFormal:
        return texts.aiFollowupFormal();
    case AiChipKind::rewrite:
        return texts.aiActionRewrite();
    case AiChipKind::shorten:
        return texts.aiActionShorten();
    case AiChipKind::warmer:
        return texts.aiActionWarmer();
    case AiChipKind::fixSpeaking:
        return texts.aiActionFixSpeaking();
    case AiChipKind::draft:
        return texts.aiActionDraft();
    case AiChipKind::intro:
        return texts.aiActionIntro();
    }
    // Reached only by a value outside the listed cases; the label is then empty.
    return {};
}

QString aiChipIcon(AiChipKind kind)
{
    // Follow-up chips share icons with the matching first actions: shorter with shorten, and
    // warmer with warmer.
    switch (kind) {
    case AiChipKind::followupShorter:
    case AiChipKind::shorten:
        return u"minus"_s;
    case AiChipKind::followupWarmer:
    case AiChipKind::warmer:
        return u"bolt"_s;
    case AiChipKind::followupFormal:
        return u"text"_s;
    case AiChipKind::rewrite:
        return u"rotate"_s;
    case AiChipKind::fixSpeaking:
        return u"mic"_s;
    case AiChipKind::draft:
        return u"sparkle"_s;
    case AiChipKind::intro:
        return u"pen"_s;
    }
    return {};
}

QString aiFailureText(const l10n::AppLocalizations &texts, const AiTurnFailure &failure)
{
    switch (failure.kind) {
    case AiTurnFailure::Kind::notConnected:
        // Repeats the headline of the connect screen and ignores the failure's detail.
        return texts.aiConnectToStart();
    case AiTurnFailure::Kind::requestFailed:
        // The detail becomes part of the localised sentence, so it can reach the user.
        return texts.aiError(failure.detail);
    }
    return {};
}

QString aiStatusTitle(const l10n::AppLocalizations &texts, AiEditStatus status)
{
    switch (status) {
    case AiEditStatus::accepted:
        return texts.aiApplied();
    case AiEditStatus::rejected:
        return texts.aiDismissed();
    case AiEditStatus::superseded:
        return texts.aiSuperseded();
    case AiEditStatus::reverted:
        return texts.aiReverted();
    // Streaming, proposed and stale edits share the plain proposal title, so the title alone does
    // not tell them apart.
    case AiEditStatus::streaming:
    case AiEditStatus::proposed:
    case AiEditStatus::stale:
        return texts.aiProposalTitle();
    }
    return {};
}

QString aiScopeLabel(const l10n::AppLocalizations &texts, AiEditTarget target)
{
    switch (target) {
    case AiEditTarget::selection:
        return texts.aiScopeSelection();
    case AiEditTarget::section:
        return texts.aiScopeSection();
    case AiEditTarget::document:
        return texts.aiScopeDocument();
    }
    return {};
}

} // namespace kestrovale
