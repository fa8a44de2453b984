/*
 * Builds the tables of words the show uses from the localization catalog. Every entry is a
 * function that asks for the catalog when it is called, so a change of language shows at the next
 * call and the tables need not be built again.
 */
#include "kestrovale/show/show_catalog_words.h"

#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

namespace kestrovale {

namespace {

// The result holds finished strings in the language of this call, so a caller must ask again after
// the language changes. In modes the first text of each pair is a fixed key that is not
// translated, and the second is its label.
StripLabels stripLabelsOf(const l10n::AppLocalizations &catalog)
{
    return StripLabels{.title = catalog.stripTitle(),
                       .opacity = catalog.stripOpacity(),
                       .modes = {{QStringLiteral("glow"), catalog.prompterModeGlow()},
                                 {QStringLiteral("focus"), catalog.prompterModeFocus()},
                                 {QStringLiteral("karaoke"), catalog.prompterModeKaraoke()},
                                 {QStringLiteral("bionic"), catalog.prompterModeBionic()},
                                 {QStringLiteral("plain"), catalog.prompterModePlain()}},
                       .version = catalog.versionLabel(),
                       .subtitles = catalog.editorSubtitles(),
                       .byParagraphs = catalog.stripByParagraphs(),
                       .wordsBefore = catalog.stripWordsBefore(),
                       .wordsAfter = catalog.stripWordsAfter(),
                       .size = catalog.textSize(),
                       .lineSpacing = catalog.stripLineSpacing(),
                       .colour = catalog.stripColour(),
                       .overlay = catalog.actionOverlay(),
                       .overlayDetail = catalog.stripOverlayDetail(),
                       .snap = catalog.tipSnap(),
                       .applyAll = catalog.stripApplyAll()};
}

} // namespace

// The functions keep copies of catalog, which must not be empty and must stay callable as long as
// the tables are used. The reference it returns is used just within one call and never stored.
ShowWordTables showWordsOf(std::function<const l10n::AppLocalizations &()> catalog)
{
    using Catalog = l10n::AppLocalizations;
    // Each word asks the catalog of the moment.
    const auto say = [catalog](QString (Catalog::*message)() const) {
        // Takes a catalog message without arguments and makes a function of it:
        // say(&Catalog::showStation) returns catalog().showStation() on each call. Messages that
        // need a name, a time or a cause do not fit this signature and have their own lambdas in
        // the table.
        return [catalog, message] { return (catalog().*message)(); };
    };
    // Some messages serve two places: stripTitle is both the form's word for a strip and the title
    // in the strip's labels, and versionLabel is used in the same double way. A change to such a
    // text shows in both.
    return ShowWordTables{
        .station = {
            .thisComputer = [catalog] { return l10n::PlatformStrings(catalog()).launchThisComputer(); },
            .station = say(&Catalog::showStation),
            .readHere = say(&Catalog::stationReadHere),
            .lastKnown = [catalog](const QString &time) { return catalog().voiceInputsLastKnown(time); },
            .casting = say(&Catalog::castActive)},
        .screens = {.separateWindow = say(&Catalog::showSeparateWindow),
                    .notConnected = say(&Catalog::showDisplayNotConnected),
                    .notFullScreen = say(&Catalog::showDisplayNotFullScreen)},
        // A device's trouble is its own, never this computer's: the flag is false.
        .voice = {.why = [catalog](VoiceCause cause) { return deskVoiceWhy(catalog(), cause, false); },
                  .deaf = [catalog](const QString &name) { return catalog().voiceSourceDeaf(name); },
                  .needsUpdate = say(&Catalog::displayNeedsUpdate),
                  .helpTitle = say(&Catalog::voiceSourceHelpTitle),
                  .choose = say(&Catalog::voiceSourceChoose),
                  .systemDefault = say(&Catalog::recordMicSystemDefault)},
        .version = {.label = say(&Catalog::versionLabel),
                    .original = say(&Catalog::versionOriginal),
                    .needsUpdate = say(&Catalog::versionNeedsUpdate)},
        .form = {.stripLabels = [catalog] { return stripLabelsOf(catalog()); },
                 .full = say(&Catalog::stripFull),
                 .strip = say(&Catalog::stripTitle),
                 .needsUpdate = say(&Catalog::stripNeedsUpdate)}};
}

} // namespace kestrovale
