#include "kestrovale/desk/components/source_badge.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

QRgb colorOf(ScriptSource source, Brightness brightness)
{
    switch (source) {
    case ScriptSource::local:
    case ScriptSource::file:
        return 0xFF8E8E93;
    case ScriptSource::notion:
        // Notion's mark is black on a light page and white on a dark one,
        // where near-black would vanish; this is the light one's mirror.
        return brightness == Brightness::dark ? 0xFFEEEEEE : 0xFF111111;
    case ScriptSource::icloud:
        return 0xFF0A84FF;
    case ScriptSource::googleDocs:
        return 0xFF2A8FFF;
    }
    return 0xFF8E8E93;
}

QString iconOf(ScriptSource source)
{
    switch (source) {
    case ScriptSource::local:
    case ScriptSource::googleDocs:
        return u"doc"_s;
    case ScriptSource::file:
        return u"folder"_s;
    case ScriptSource::notion:
        return u"notion"_s;
    case ScriptSource::icloud:
        return u"cloud"_s;
    }
    return u"doc"_s;
}

} // namespace

QString sourceLabel(const l10n::AppLocalizations &localizations, ScriptSource source)
{
    switch (source) {
    case ScriptSource::local:
        return localizations.sourceLocal();
    case ScriptSource::file:
        return localizations.sourceFiles();
    case ScriptSource::notion:
        return localizations.sourceNotion();
    case ScriptSource::icloud:
        return localizations.sourceCloud();
    case ScriptSource::googleDocs:
        return localizations.sourceGoogleDocs();
    }
    return localizations.sourceLocal();
}

QString sourceLabel(const QWidget *context, ScriptSource source)
{
    return sourceLabel(l10n::l10n(context), source);
}

SourceBadge sourceMeta(const l10n::AppLocalizations &localizations, Brightness brightness,
                       ScriptSource source)
{
    return {.color = colorOf(source, brightness),
            .icon = iconOf(source),
            .label = sourceLabel(localizations, source)};
}

SourceBadge sourceMeta(const QWidget *context, ScriptSource source)
{
    return sourceMeta(l10n::l10n(context), desk(context).brightness, source);
}

} // namespace kestrovale
