#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/ai_router.h"

#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class DesktopAi;

/// Where the next request of an action runs: the router's way.
using DeskAiWay = AiWay;
/// The consent card's answer: the router's.
using DeskAiConsentAnswer = AiConsentAnswer;

/// The way of the action's next request, or none when no door is open or
/// the user dismissed the where-to-run card. With one door open that door,
/// never asking; with two the stored choice, asking when `ask` is set, when
/// nothing is stored or when the stored `device` is not ready yet. A
/// remembered answer is stored as the action's choice.
QCoro::Task<std::optional<DeskAiWay>> deskAiWayFor(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                   AiAction action, bool ask = false);

/// This computer may take over after the cloud failed that way: the failure
/// is `offline` or `limit` and the device door is open for the action.
bool deskAiDeviceOffered(const DesktopAi &ai, AiAction action, const AiFailure &failure);

/// Offers this computer after a failed cloud request (the where-to-run
/// card's after-failure form): (`device`, false) when accepted, storing
/// `automatic` or `device` when remembered; none when not offered or
/// dismissed.
QCoro::Task<std::optional<DeskAiWay>> offerDeskDeviceAfter(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                           AiAction action, AiFailure failure);

/// The consent card; none when dismissed. `textTools` words it for fixing,
/// rewriting and writing, else for translating.
QCoro::Task<std::optional<DeskAiConsentAnswer>> showDeskAiConsent(QWidget *context, bool textTools = false);

/// The ask callback of the router's `mayUse` (translations) and `mayUseText`
/// (text tools): the consent card over the window of `context`.
AiAsk deskAiConsentAsk(QWidget *context, bool textTools = false);

/// The object names of the where-to-run card's parts.
inline constexpr QStringView deskAiWhereKey = u"desk-ai-where";
inline constexpr QStringView deskAiWhereDeviceKey = u"desk-ai-where-option-device";
inline constexpr QStringView deskAiWhereCloudKey = u"desk-ai-where-option-cloud";
inline constexpr QStringView deskAiWhereRememberKey = u"desk-ai-where-remember";
inline constexpr QStringView deskAiWhereBackToCloudKey = u"desk-ai-where-back-to-cloud";
inline constexpr QStringView deskAiWhereFailureKey = u"desk-ai-where-failure";
inline constexpr QStringView deskAiWhereCancelKey = u"desk-ai-where-cancel";
inline constexpr QStringView deskAiWhereGoKey = u"desk-ai-where-go";

/// The object names of the consent card's parts.
inline constexpr QStringView deskAiConsentKey = u"desk-ai-consent";
inline constexpr QStringView deskAiConsentRememberKey = u"desk-ai-consent-remember";
inline constexpr QStringView deskAiConsentPrivacyKey = u"desk-ai-consent-privacy";
inline constexpr QStringView deskAiConsentNotNowKey = u"desk-ai-consent-not-now";
inline constexpr QStringView deskAiConsentAllowKey = u"desk-ai-consent-allow";

} // namespace kestrovale
