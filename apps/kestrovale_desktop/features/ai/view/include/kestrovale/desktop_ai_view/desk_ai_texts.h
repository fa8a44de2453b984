#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace kestrovale {

class DateTime;

namespace l10n {
class AppLocalizations;
}

/// The name of an action as menus and card titles show it.
QString deskAiActionLabel(const l10n::AppLocalizations &texts, AiAction action);
/// The name of a stored place; none is "Ask every time".
QString deskAiWhereLabel(const l10n::AppLocalizations &texts, std::optional<AiWhere> where);
/// What a translation failure tells the user, in the catalog of `context`;
/// a used-up allowance names the day it renews.
QString deskTranslateFailureText(QWidget *context, const AiFailure &failure);
/// What a failure of the text tools and of writing tells the user.
QString deskTextToolFailureText(QWidget *context, const AiFailure &failure);
/// Which engine made a translated version, from its engine id.
QString deskVersionMadeBy(const l10n::AppLocalizations &texts, const QString &engineId);
/// The privacy page at its AI section in the external browser; a failure
/// to open it is ignored.
void openDeskAiPrivacy(QWidget *context);
/// The model pack's size in megabytes as the catalog words it.
QString deskModelSizeMb(const l10n::AppLocalizations &texts, qint64 bytes);

/// The renewal day of a used-up allowance: the month's name and the day in
/// the catalog's locale (its name, "de" or "pt_BR"), of the time as it
/// stands in UTC; "yyyy-MM-dd" when that locale cannot format it; an em
/// dash when no time is known.
QString deskAiRenewalDay(const QString &localeName, const std::optional<DateTime> &resetsAt);

} // namespace kestrovale
