#include "kestrovale/voice_trouble/voice_trouble.h"

#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using L10n = l10n::AppLocalizations;

const L10n &english()
{
    static const std::unique_ptr<L10n> catalog
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

const SpeechModelSpec &packNamed(const QString &id)
{
    for (const SpeechModelSpec &pack : SpeechModelCatalog::builtInRecognisers()) {
        if (pack.id == id)
            return pack;
    }
    ADD_FAILURE() << "no pack " << id.toStdString();
    return SpeechModelCatalog::builtInRecognisers().first();
}

QString space(const QString &left, const QString &right)
{
    return left + u' ' + right;
}

struct NoticeCase {
    const char *name;
    FollowTroubleState state;
    bool pack = false;
    /// None: no notice at all.
    std::function<QString(const L10n &)> message;
    std::optional<VoiceRemedy> remedy;
    std::optional<QString> detail;
};

using P = FollowPhase;
using C = VoiceCause;
using K = ModelFailureKind;
using R = VoiceRemedy;

std::vector<NoticeCase> noticeCases()
{
    const auto andAuto = [](QString (L10n::*text)() const) {
        return [text](const L10n &l) { return space((l.*text)(), l.switchedToAuto()); };
    };
    const auto only = [](QString (L10n::*text)() const) {
        return [text](const L10n &l) { return (l.*text)(); };
    };
    const auto dictationOff = [](const L10n &l) {
        return l10n::PlatformStrings(l).platformSpeechDictationOff();
    };
    // clang-format off
    return {
        {"blocked, no trouble yet",    {.phase = P::voiceBlocked}, false, only(&L10n::prompterVoiceBlocked), R::privacy},
        {"blocked, before the answer", {.phase = P::voiceBlocked, .cause = C::permission}, false,
                                       only(&L10n::prompterVoiceBlocked), R::privacy},
        {"blocked, microphone alone",  {.phase = P::voiceBlocked, .cause = C::permission, .microphoneAloneRefused = true},
                                       false, only(&L10n::prompterVoiceMicBlocked), R::privacy},
        {"dictation off",              {.phase = P::dictationOff, .cause = C::dictationOff}, false,
                                       dictationOff, R::dictation},
        {"pack declined",              {.phase = P::packNeeded}, true, only(&L10n::prompterVoicePackNeeded), R::voice},
        {"pack failed: connection",    {.phase = P::error, .cause = C::languageUnavailable, .failureKind = K::connection},
                                       true, andAuto(&L10n::voiceModelFailed), R::voice},
        {"pack failed: server",        {.phase = P::error, .cause = C::languageUnavailable, .failureKind = K::server},
                                       false, andAuto(&L10n::packNeededLater), R::voice},
        {"pack failed: load",          {.phase = P::error, .cause = C::languageUnavailable, .failureKind = K::load},
                                       false, andAuto(&L10n::packWouldNotStart), R::voice},
        {"the kind wins over the cause", {.phase = P::error, .cause = C::noConnection, .failureKind = K::space},
                                       true, andAuto(&L10n::aiModelNeedsStorage), R::voice},
        {"microphone busy, with detail", {.phase = P::error, .cause = C::microphoneBusy,
                                         .failureDetail = u"  a recogniser has not let go of it \n"_s},
                                       false, andAuto(&L10n::voiceWhyMicFailed), R::sound,
                                       u"a recogniser has not let go of it"_s},
        {"a blank detail is no detail", {.phase = P::error, .cause = C::microphoneBusy, .failureDetail = u"   "_s},
                                       false, andAuto(&L10n::voiceWhyMicFailed), R::sound},
        {"no connection, a pack exists", {.phase = P::error, .cause = C::noConnection}, true,
                                       [](const L10n &l) { return space(space(l.voiceWhyConnection(),
                                                                              l.prompterVoicePackOffline()),
                                                                        l.switchedToAuto()); }, R::voice},
        {"no connection, no pack",     {.phase = P::error, .cause = C::noConnection}, false,
                                       andAuto(&L10n::voiceWhyConnection), R::retry},
        {"recogniser stopped",         {.phase = P::error, .cause = C::recogniserStopped}, true,
                                       andAuto(&L10n::voiceWhyStopped), R::retry},
        {"no language, no pack",       {.phase = P::error, .cause = C::languageUnavailable}, false,
                                       andAuto(&L10n::voiceWhyLanguage), std::nullopt},
        {"no language, a pack policy", {.phase = P::error, .cause = C::languageUnavailable}, true,
                                       only(&L10n::prompterVoiceEngineFailed), R::voice},
        {"service refused",            {.phase = P::error, .cause = C::servicePermission}, false,
                                       only(&L10n::prompterVoiceEngineFailed), R::voice},
        {"error without a cause",      {.phase = P::error}, false, only(&L10n::prompterVoiceEngineFailed), R::voice},
        {"deaf, no pack",              {.phase = P::listening, .cause = C::deaf}, false,
                                       only(&L10n::prompterVoiceDeaf), std::nullopt},
        {"deaf, a pack",               {.phase = P::listening, .cause = C::deaf}, true,
                                       [](const L10n &l) { return space(l.prompterVoiceDeaf(), l.prompterVoiceDeafTry()); },
                                       R::voice},
        {"stalled, budget spent",      {.phase = P::listening, .cause = C::recogniserStopped}, false,
                                       only(&L10n::voiceWhyStopped), R::again},
        {"held offline, a pack",       {.phase = P::listening, .cause = C::noConnection}, true,
                                       [](const L10n &l) { return space(l.voiceWhyConnection(), l.prompterVoicePackOffline()); },
                                       R::voice},
        {"held offline, no pack",      {.phase = P::listening, .cause = C::noConnection}, false,
                                       only(&L10n::voiceWhyConnection), std::nullopt},
        {"hears nothing",              {.phase = P::listening, .hearsNothing = u" USB Mic (48 kHz) "_s}, false,
                                       only(&L10n::prompterHearsNothing), R::sound, u"USB Mic (48 kHz)"_s},
        {"hears nothing, no capture",  {.phase = P::listening, .hearsNothing = QString()}, false,
                                       only(&L10n::prompterHearsNothing), R::sound},
        {"a cause outranks hearing nothing", {.phase = P::listening, .cause = C::deaf, .hearsNothing = u"mic"_s},
                                       false, only(&L10n::prompterVoiceDeaf), std::nullopt},
        {"listening, all well",        {.phase = P::listening}, false, nullptr},
        {"listening, another cause",   {.phase = P::listening, .cause = C::microphoneBusy}, false, nullptr},
        {"idle shows nothing",         {.phase = P::idle, .cause = C::recogniserStopped, .hearsNothing = u""_s},
                                       false, nullptr},
        {"preparing shows nothing",    {.phase = P::preparingModel, .cause = C::deaf}, true, nullptr},
    };
    // clang-format on
}

TEST(VoiceTrouble, EachStateOfTheControllerGivesItsNotice)
{
    for (const NoticeCase &row : noticeCases()) {
        SCOPED_TRACE(row.name);
        const std::optional<VoiceNotice> notice = voiceNoticeOf(english(), row.state, row.pack);
        if (!row.message) {
            EXPECT_FALSE(notice.has_value());
            continue;
        }
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->message, row.message(english()));
        EXPECT_EQ(notice->remedy, row.remedy);
        EXPECT_EQ(notice->detail, row.detail);
    }
}

TEST(VoiceTrouble, TheTroubleIsAbsentWithoutACauseAndCarriesTheRest)
{
    EXPECT_EQ(voiceTroubleOf({.phase = P::error, .failureKind = K::space}, true), std::nullopt);
    EXPECT_EQ(voiceTroubleOf({.phase = P::voiceBlocked,
                              .cause = C::permission,
                              .failureKind = K::load,
                              .microphoneAloneRefused = true},
                             true),
              (VoiceTrouble{.cause = C::permission,
                            .failureKind = K::load,
                            .packAvailable = true,
                            .microphoneAlone = true}));
}

TEST(VoiceTrouble, TheEnglishTextsAreTheOnesTheReaderSees)
{
    const std::optional<VoiceNotice> mic = voiceNoticeOf(english(),
                                                         {.phase = P::error, .cause = C::microphoneBusy},
                                                         false);
    ASSERT_TRUE(mic);
    EXPECT_EQ(mic->message,
              u"The microphone wouldn't open. Check which input is selected in the sound settings, "
              u"and its level. Switched to Auto.");
    const std::optional<VoiceNotice> deaf = voiceNoticeOf(english(),
                                                          {.phase = P::listening, .cause = C::deaf}, true);
    ASSERT_TRUE(deaf);
    EXPECT_EQ(
        deaf->message,
        u"Kestrovale hears you but can't make out the words. Try a language pack or another engine in Settings.");
}

TEST(VoiceTrouble, ReasonsDependOnWhoseTroubleItIs)
{
    struct Row {
        std::optional<VoiceCause> cause;
        std::function<QString(const L10n &)> local;
        std::function<QString(const L10n &)> peer;
    };
    const auto text = [](QString (L10n::*getter)() const) {
        return [getter](const L10n &l) { return (l.*getter)(); };
    };
    const auto dictationOff = [](const L10n &l) {
        return l10n::PlatformStrings(l).platformSpeechDictationOff();
    };
    // clang-format off
    const Row rows[] = {
        {C::permission,          text(&L10n::voiceWhyPermission),  text(&L10n::voiceWhyPermission)},
        {C::speechPermission,    text(&L10n::voiceWhyPermission),  text(&L10n::voiceWhyPermission)},
        {C::dictationOff,        dictationOff,                     text(&L10n::voiceWhyPermission)},
        {C::microphoneBusy,      text(&L10n::voiceWhyMicFailed),   text(&L10n::voiceWhyMicrophone)},
        {C::noConnection,        text(&L10n::voiceWhyConnection),  text(&L10n::voiceWhyConnection)},
        {C::servicePermission,   text(&L10n::voiceWhyService),     text(&L10n::voiceWhyService)},
        {C::languageUnavailable, text(&L10n::voiceWhyLanguage),    text(&L10n::voiceWhyLanguage)},
        {C::recogniserStopped,   text(&L10n::voiceWhyStopped),     text(&L10n::voiceWhyStopped)},
        {C::deaf,                text(&L10n::prompterVoiceDeaf),   text(&L10n::prompterVoiceDeaf)},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(enumName(*row.cause).toStdString());
        EXPECT_EQ(deskVoiceWhy(english(), row.cause, true), row.local(english()));
        EXPECT_EQ(deskVoiceWhy(english(), row.cause, false), row.peer(english()));
    }
    EXPECT_EQ(deskVoiceWhy(english(), std::nullopt, true), std::nullopt);
}

TEST(VoiceTrouble, TheLimitNoticeNamesThePacksAndOffersTheLightOne)
{
    EXPECT_EQ(voiceLimitNoticeOf(english(), std::nullopt), std::nullopt);
    const SpeechModelSpec &max = packNamed(u"nemotron-3.5-streaming-max"_s);
    const SpeechModelSpec &studio = packNamed(u"nemotron-3.5-streaming"_s);
    const SpeechModelSpec &light = packNamed(u"tr-zipformer-streaming"_s);

    const std::optional<VoiceNotice> near = voiceLimitNoticeOf(
        english(), VoiceLimitNotice{.language = u"en"_s, .model = max});
    ASSERT_TRUE(near);
    EXPECT_EQ(
        near->message,
        u"This device is near its limit with the “Studio · precise” model, so voice tracking may fall behind.");
    EXPECT_EQ(near->remedy, R::voice);
    EXPECT_EQ(near->detail, std::nullopt);

    const std::optional<VoiceNotice> moved = voiceLimitNoticeOf(
        english(), VoiceLimitNotice{.language = u"tr"_s, .model = max, .movedTo = studio, .offer = light});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->message,
              u"This device couldn't run the “Studio · precise” model for this read, so the read "
              u"moved to “Studio · fast”.");
    EXPECT_EQ(moved->remedy, R::lightPack);
    EXPECT_EQ(lightPackLabel(english(), light, 24), u"Download “Dedicated · light” · 24 MB");
}

TEST(VoiceTrouble, TheSettingsPagesAreLabelledForThisPlatform)
{
    EXPECT_EQ(remedyLabel(english(), R::privacy), remedyLabel(english(), R::sound));
    EXPECT_EQ(remedyLabel(english(), R::dictation), remedyLabel(english(), R::sound));
    EXPECT_EQ(remedyLabel(english(), R::voice), u"Voice & engines");
    EXPECT_EQ(remedyLabel(english(), R::retry), u"Voice");
    EXPECT_EQ(remedyLabel(english(), R::again), u"Try again");
    EXPECT_EQ(remedyLabel(english(), R::lightPack), u"Download");
}

TEST(VoiceTrouble, AReportIsOfferedOnlyForATroubleTheServiceWants)
{
    QList<FaultSurface> asked;
    const ReportOffered stoppedOnly = [&](VoiceCause cause, const QList<FaultSurface> &surfaces) {
        asked = surfaces;
        return cause == C::recogniserStopped;
    };
    const VoiceTrouble stopped{.cause = C::recogniserStopped};
    EXPECT_TRUE(offersReport(stopped, stoppedOnly));
    EXPECT_EQ(asked, QList{FaultSurface::desktop});
    EXPECT_FALSE(offersReport(VoiceTrouble{.cause = C::deaf}, stoppedOnly));
    EXPECT_FALSE(offersReport(std::nullopt, stoppedOnly));
    EXPECT_FALSE(offersReport(stopped, ReportOffered()));
}

TEST(VoiceTrouble, TheDesktopOffersTheReportInHandForItsCauseAndSurface)
{
    std::optional<bool> answer;
    auto ask = std::make_shared<AskAtFailure>(
        AskAtFailureSettings{.reporter = nullptr,
                             .throttle = CrashThrottle::inMemory(),
                             .consent = std::make_shared<DesktopCrashConsent>(CrashAnswerStore{
                                 .read = [&answer] { return answer; },
                                 .write = [&answer](std::optional<bool> given) { answer = given; }}),
                             .sendOnce = {},
                             .askable = true});
    const ReportOffered offered = desktopReportOffered(ask);
    EXPECT_FALSE(offered(C::recogniserStopped, {FaultSurface::desktop})) << "nothing in hand";

    auto filing = ask->file(ReportInHand{.where = u"engine_failed"_s,
                                         .tags = {{u"surface"_s, u"desktop"_s},
                                                  {u"cause"_s, u"recogniser_stopped"_s}},
                                         .fingerprint = {u"engine-fault"_s, u"failed"_s, u"t-one"_s}},
                            true);
    ASSERT_EQ(QCoro::waitFor(filing), FailureFiling::offered);
    EXPECT_TRUE(offered(C::recogniserStopped, {FaultSurface::desktop}));
    EXPECT_TRUE(offersReport(VoiceTrouble{.cause = C::recogniserStopped}, offered));
    EXPECT_FALSE(offered(C::deaf, {FaultSurface::desktop}));
    EXPECT_FALSE(offered(C::recogniserStopped, {FaultSurface::dictation, FaultSurface::voiceSource}));

    ask.reset();
    EXPECT_FALSE(offered(C::recogniserStopped, {FaultSurface::desktop})) << "the ask is gone";
}

} // namespace
} // namespace kestrovale
