/*
 * Turns a read, its voice engines and the pack manager's state into plain values that a widget can
 * show and compare. readingVoiceContentOf settles the language first, since the pack list, the
 * selected row and the voice lock status depend on it, and then builds one row for each pack of
 * that language. Nothing is cached here, so a caller sees a newer state only by asking again. The
 * engines, the manager and the settings may each be null; the content is then built without what
 * they would add.
 */
#include "kestrovale/reading_voice/reading_voice_content.h"

#include "kestrovale/l10n/native_language_names.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Large and slow to load: offered after the packs that suit most readers.
bool isLargePack(const QString &id)
{
    return id == u"gigaam-v3-ctc" || id == u"nemotron-3.5-streaming-max"
        || id == u"gigaam-multilingual-large-ctc";
}

QString percentOf(double fraction)
{
    // The clamp keeps a fraction outside 0 to 1 from showing as less than 0% or more than 100%.
    return QString::number(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + u'%';
}

} // namespace

QString readingVoiceLanguage(const PrompterSession &session)
{
    const ReadVoice &voice = session.voice();
    // In a foreign passage the language one past the current position decides. Where languageAt
    // has no answer there, the listening language stands in.
    if (voice.readingForeignLanguage())
        if (const std::optional<QString> next = voice.languageAt(session.position() + 1))
            return *next;
    return voice.listeningLanguage();
}

QString readingVoiceLanguageName(const QString &language)
{
    // The region is dropped before the lookup, so pt-BR is looked up as pt. A base without a known
    // name is shown in capitals: sr_Latn becomes sr and then SR.
    const QString base = baseLanguageOf(language);
    return nativeLanguageName(base).value_or(base.toUpper());
}

QList<SpeechModelSpec> readingVoicePacks(const QString &language)
{
    const std::optional<DesktopPackPolicy> policy = DesktopPackPolicy::forLanguage(language);
    if (!policy)
        return {};
    QList<SpeechModelSpec> packs = policy->engines;
    // The partition must be stable to keep the policy's order within each group. With L large and
    // A and B not, a policy of L, A, B gives A, B, L.
    std::stable_partition(packs.begin(), packs.end(),
                          [](const SpeechModelSpec &pack) { return !isLargePack(pack.id); });
    return packs;
}

EngineRowContent engineRowContentOf(const l10n::AppLocalizations &texts, const SpeechModelSpec &pack,
                                    const QString &language, const DesktopVoiceEngines *engines,
                                    const SpeechModelManager *manager, bool tappable)
{
    EngineRowContent row{.packId = pack.id,
                         .title = packOptionName(texts, pack),
                         .subtitle = packDescriptor(texts, pack),
                         .tappable = tappable};
    if (engines)
        if (const std::optional<SpeechModelSpec> chosen = engines->modelFor(language))
            row.selected = chosen->id == pack.id;
    // With no manager there is no state to ask for: the pack counts as not installed and its size
    // comes from the spec.
    if (!manager) {
        row.status = {EngineRowStatusKind::notInstalled, texts.modelSizeMb(pack.displaySizeMb())};
        return row;
    }
    const ModelState state = manager->stateOf(pack);
    // Asked before the state, because a bundled pack can count as installed too and would
    // otherwise get the plain installed label.
    if (manager->isBundled(pack)) {
        row.status = {EngineRowStatusKind::bundled, texts.voiceModelBundled()};
    } else if (const auto *installed = std::get_if<ModelInstalled>(&state)) {
        // An upgrade works on a pack that is already installed, so its progress sits inside
        // ModelInstalled and not in ModelDownloading. The label is rounded, while row.progress
        // keeps the exact fraction.
        if (installed->upgradeProgress) {
            row.status = {EngineRowStatusKind::upgrading, percentOf(*installed->upgradeProgress)};
            row.progress = *installed->upgradeProgress;
        } else {
            row.status = {EngineRowStatusKind::installed, texts.voiceModelInstalled()};
        }
    } else if (const auto *downloading = std::get_if<ModelDownloading>(&state)) {
        row.status = {EngineRowStatusKind::downloading, percentOf(downloading->progress)};
        row.progress = downloading->progress;
    } else if (const auto *failed = std::get_if<ModelFailed>(&state)) {
        row.status = {EngineRowStatusKind::failed, deskPackFailure(texts, failed->kind)};
    } else {
        row.status = {EngineRowStatusKind::notInstalled, texts.modelSizeMb(manager->displaySizeMb(pack))};
    }
    return row;
}

ReadingVoiceContent readingVoiceContentOf(const l10n::AppLocalizations &texts, const PrompterSession &session,
                                          const DesktopVoiceSettings *settings)
{
    const ReadVoice &voice = session.voice();
    const DesktopVoiceEngines *engines = voice.engines();
    ReadingVoiceContent content;
    content.language = readingVoiceLanguage(session);
    content.languageName = readingVoiceLanguageName(content.language);
    // Rows can be tapped only when there are settings to store the choice in.
    for (const SpeechModelSpec &pack : readingVoicePacks(content.language))
        content.rows.append(engineRowContentOf(texts, pack, content.language, engines, voice.speechModels(),
                                               settings != nullptr));
    // An empty pack list is not enough: while the voice reports itself covered, the content does
    // not claim that an engine is lacking.
    content.noEngine = !voice.covered() && content.rows.isEmpty();
    if (engines) {
        content.vezizAvorStatus = engines->vezizAvorStatus(content.language);
        if (const std::optional<SpeechModelSpec> paused = engines->vezizAvorPausedOn(content.language))
            content.vezizAvorPausedOn = packOptionName(texts, *paused);
    }
    if (settings)
        content.preset = settings->preset();
    return content;
}

} // namespace kestrovale
