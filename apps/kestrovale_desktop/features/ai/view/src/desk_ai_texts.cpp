/*
 * Turns AI actions, places, failures, engine ids and sizes into the words shown to the user, and
 * opens the privacy page. The label functions map an enum value to a catalog text, and the values
 * without a text of their own leave the switch for a general one. The two failure functions form a
 * chain: the one for text tools answers its own cases and hands limit and offline on to the one
 * for translation. Engine ids are read by their parts, so that a version can be named by where or
 * by whom it was made.
 */
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/product_addresses.h"

#include <QHash>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A menu entry's label as a title: without its trailing ellipsis.
QString withoutEllipsis(QString label)
{
    if (label.endsWith(u"…"))
        label.chop(1);
    else if (label.endsWith(u"..."))
        label.chop(3);
    // A space before the ellipsis would otherwise stay behind: "Rewrite ..." becomes "Rewrite "
    // above and "Rewrite" here.
    while (!label.isEmpty() && label.back().isSpace())
        label.chop(1);
    return label;
}

} // namespace

QString deskAiActionLabel(const l10n::AppLocalizations &texts, AiAction action)
{
    switch (action) {
    case AiAction::translate:
        return texts.versionTranslate();
    case AiAction::fix:
        return texts.aiFix();
    case AiAction::rewrite:
        return withoutEllipsis(texts.aiRewrite());
    case AiAction::write:
    case AiAction::assistant:
        break;
    }
    return texts.newScriptWrite();
}

QString deskAiWhereLabel(const l10n::AppLocalizations &texts, std::optional<AiWhere> where)
{
    if (!where)
        return texts.aiWhereAsk();
    switch (*where) {
    case AiWhere::device:
        return texts.aiWhereDevice();
    case AiWhere::cloud:
        return texts.aiWhereCloud();
    case AiWhere::automatic:
        break;
    }
    return texts.aiWhereAutomatic();
}

QString deskTranslateFailureText(QWidget *context, const AiFailure &failure)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    switch (failure.kind()) {
    case AiFailureKind::limit:
        return texts.translateErrorLimit(deskAiRenewalDay(texts.localeName(), failure.resetsAt()));
    case AiFailureKind::busy:
        return texts.translateErrorBusy();
    case AiFailureKind::offline:
        return texts.translateErrorOffline();
    case AiFailureKind::failed:
        break;
    }
    return texts.translateErrorFailed();
}

QString deskTextToolFailureText(QWidget *context, const AiFailure &failure)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    // Length is tested before the kind, because only this text can name the limit that was passed.
    if (const AiTooLong *tooLong = failure.tooLong())
        return texts.aiErrorTooLong(tooLong->limit);
    switch (failure.kind()) {
    case AiFailureKind::busy:
        return texts.aiErrorBusy();
    case AiFailureKind::failed:
        return texts.aiErrorFailed();
    case AiFailureKind::limit:
    case AiFailureKind::offline:
        break;
    }
    return deskTranslateFailureText(context, failure);
}

namespace {

/// The provider a cloud engine id names after "cloud:", as its maker writes
/// it: "cloud:openai" is "OpenAI", "cloud:key:mistral" is "Mistral".
QString cloudProviderOf(QStringView engineId)
{
    static const QHash<QString, QString> spelled{
        {u"openai"_s, u"OpenAI"_s}, {u"anthropic"_s, u"Anthropic"_s}, {u"deepl"_s, u"DeepL"_s},
        {u"google"_s, u"Google"_s}, {u"mistral"_s, u"Mistral"_s},
    };
    // Without a colon lastIndexOf gives -1, so mid(0) takes the whole id; an id that ends in a
    // colon gives an empty word.
    const QString word = engineId.mid(engineId.lastIndexOf(u':') + 1).toString();
    if (const auto found = spelled.constFind(word.toLower()); found != spelled.constEnd())
        return *found;
    // A provider missing from the table just gets a capital first letter: "cloud:other" gives
    // "Other".
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

} // namespace

QString deskVersionMadeBy(const l10n::AppLocalizations &texts, const QString &engineId)
{
    // Only the maker's own service runs through its server; any other cloud
    // engine (a user's own key) is named by its provider.
    if (engineId == AiEngines::cloudAssist)
        return texts.versionMadeByCloud();
    if (AiEngines::isCloud(engineId)) {
        const QString provider = cloudProviderOf(engineId);
        // An id that names no provider yields the bare title, without a dangling colon.
        return provider.isEmpty() ? texts.aiTitle() : texts.aiTitle() + u": "_s + provider;
    }
    if (AiEngines::isDevice(engineId))
        return texts.aiTitle() + u": "_s + texts.aiWhereDevice();
    return texts.aiTitle();
}

void openDeskAiPrivacy(QWidget *context)
{
    const AppEngine *engine = AppEngine::of(context);
    UrlLauncher *launcher = engine ? engine->plugins().urlLauncher : nullptr;
    QString site = productSiteAddress();
    // The path below brings its own slash, so an address ending in one or more slashes loses them
    // all first.
    while (site.endsWith(u'/'))
        site.chop(1);
    if (!launcher || site.isEmpty())
        return;
    QUrl page(site + u"/privacy"_s, QUrl::StrictMode);
    if (!page.isValid())
        return;
    page.setFragment(u"ai-text"_s);
    launcher->launch(page);
}

QString deskModelSizeMb(const l10n::AppLocalizations &texts, qint64 bytes)
{
    // Counts decimal megabytes, rounded to the nearest whole one: 1,250,600,000 bytes are 1250.6
    // and show as 1251.
    return texts.modelSizeMb(qint64(std::llround(double(bytes) / 1'000'000.0)));
}

} // namespace kestrovale
