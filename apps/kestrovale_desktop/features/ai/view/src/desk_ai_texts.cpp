#include "kestrovale/desktop_ai_view/desk_ai_texts.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QLocale>

namespace kestrovale {

QString deskAiActionLabel(const l10n::AppLocalizations &, AiAction)
{
    return {};
}

QString deskAiWhereLabel(const l10n::AppLocalizations &, std::optional<AiWhere>)
{
    return {};
}

QString deskTranslateFailureText(QWidget *, const AiFailure &)
{
    return {};
}

QString deskTextToolFailureText(QWidget *, const AiFailure &)
{
    return {};
}

QString deskVersionMadeBy(const l10n::AppLocalizations &, const QString &)
{
    return {};
}

void openDeskAiPrivacy(QWidget *) {}

QString deskModelSizeMb(const l10n::AppLocalizations &, qint64)
{
    return {};
}

QString deskAiRenewalDay(const QLocale &, const std::optional<DateTime> &)
{
    return QStringLiteral("—");
}

} // namespace kestrovale
