#include "kestrovale/speech/speech_model_catalog.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

const SpeechModelSpec &builtIn(const char *id)
{
    static const QList<SpeechModelSpec> all = SpeechModelCatalog::desktopCatalog()
        + QList<SpeechModelSpec>{SpeechModelCatalog::languageModelEntry()};
    for (const SpeechModelSpec &spec : all) {
        if (spec.id == QLatin1String(id))
            return spec;
    }
    throw std::runtime_error(id);
}

TEST(SpeechModelCatalog, ListsTheRecognisersInOrderAndTheDesktopAddsTheVoiceLockModel)
{
    QStringList ids;
    for (const SpeechModelSpec &spec : SpeechModelCatalog::builtInRecognisers())
        ids.append(spec.id);
    EXPECT_EQ(ids,
              (QStringList{u"t-one-streaming"_qs, u"gigaam-v3-ctc"_qs, u"nemotron-3.5-streaming"_qs,
                           u"nemotron-3.5-streaming-max"_qs, u"ka-fastconformer-streaming"_qs,
                           u"gigaam-multilingual-ctc"_qs, u"gigaam-multilingual-large-ctc"_qs,
                           u"eu-conformer-ctc"_qs, u"ca-conformer-transducer"_qs,
                           u"tr-zipformer-streaming"_qs}));
    ASSERT_EQ(SpeechModelCatalog::desktopCatalog().size(), 11);
    EXPECT_EQ(SpeechModelCatalog::desktopCatalog().last().id, u"tessmere");
    EXPECT_EQ(builtIn("nemotron-3.5-streaming").languages.size(), 23);
    EXPECT_EQ(builtIn("nemotron-3.5-streaming").languages.last(), u"no");
}

TEST(SpeechModelCatalog, EveryBuiltInFileCarriesAnAddressAndADigestThatAreMarkedPlaceholders)
{
    QList<SpeechModelSpec> all = SpeechModelCatalog::desktopCatalog();
    all.append(SpeechModelCatalog::languageModelEntry());
    for (const SpeechModelSpec &spec : all) {
        for (const ModelRelease &release : spec.releases) {
            for (const RemoteModelFile &file : release.files) {
                ASSERT_TRUE(file.sha256.has_value()) << file.name.toStdString();
                EXPECT_FALSE(file.url.isEmpty());
                EXPECT_FALSE(file.exactBytes.has_value());
                // Until real releases are pinned: never a digest that looks computed.
                EXPECT_TRUE(SpeechModelCatalog::isPlaceholderDigest(*file.sha256));
                EXPECT_TRUE(SpeechModelCatalog::isPlaceholderAddress(file.url));
                EXPECT_NE(file.sha256->size(), 64);
            }
        }
    }
}

struct VersionCase {
    const char *version;
    bool valid;
};

class ModelVersionRule : public ::testing::TestWithParam<VersionCase>
{};

TEST_P(ModelVersionRule, AcceptsOnlyDatesWithAPositiveSuffix)
{
    EXPECT_EQ(isValidModelVersion(QString::fromLatin1(GetParam().version)), GetParam().valid)
        << GetParam().version;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ModelVersionRule,
    ::testing::Values(VersionCase{"2025-12-16", true}, VersionCase{"2025-12-16-2", true},
                      VersionCase{"2025-12-31-999999", true}, VersionCase{"2025-13-01", false},
                      VersionCase{"2025-12-00", false}, VersionCase{"2025-12-16-0", false},
                      VersionCase{"2025-12-16-1234567", false}, VersionCase{"2025-00-10", false},
                      VersionCase{"2025-12-32", false}, VersionCase{"25-12-16", false},
                      VersionCase{"2025-12-16-", false}, VersionCase{"", false}));

TEST(ModelVersionRule, ComparesFieldByFieldAndNamesTheFirstInvalidArgument)
{
    struct Case {
        const char *left;
        const char *right;
        int sign;
    };
    for (const Case &c : {Case{"2025-12-16-2", "2025-12-16", 1}, Case{"2025-12-16", "2025-12-16", 0},
                          Case{"2025-09-08", "2025-12-16", -1}, Case{"2026-01-01", "2025-12-31-99", 1},
                          Case{"2025-12-16-10", "2025-12-16-9", 1}}) {
        const auto compared = compareModelVersion(QString::fromLatin1(c.left), QString::fromLatin1(c.right));
        ASSERT_TRUE(compared.ok());
        EXPECT_EQ((*compared > 0) - (*compared < 0), c.sign) << c.left << " vs " << c.right;
    }
    EXPECT_EQ(compareModelVersion(u"bad"_qs, u"worse"_qs).error().message, u"Invalid model version: bad");
    EXPECT_EQ(compareModelVersion(u"2025-12-16"_qs, u"worse"_qs).error().message,
              u"Invalid model version: worse");
}

TEST(SpeechModelCatalog, BaseLanguageOf)
{
    const std::pair<const char *, const char *> cases[] = {{"pt_BR", "pt"},     {"nb-NO", "no"}, {"nn", "no"},
                                                           {"EN-us", "EN"},     {"de", "de"},    {"", ""},
                                                           {"zh-Hant-TW", "zh"}};
    for (const auto &[tag, base] : cases)
        EXPECT_EQ(baseLanguageOf(QString::fromLatin1(tag)), QString::fromLatin1(base)) << tag;
}

TEST(SpeechModelCatalog, LightForFindsTheLightRecogniserOfTheBaseLanguage)
{
    EXPECT_EQ(SpeechModelCatalog::lightFor(u"tr-TR"_qs)->id, u"tr-zipformer-streaming");
    EXPECT_FALSE(SpeechModelCatalog::lightFor(u"en"_qs));
    EXPECT_FALSE(SpeechModelCatalog::lightFor(u"ru"_qs)); // ru has only regular packs
    // An injected list: the first light entry in list order wins.
    SpeechModelSpec first{.weightClass = ModelWeightClass::light, .id = u"a"_qs, .languages = {u"de"_qs}};
    SpeechModelSpec second = first;
    second.id = u"b"_qs;
    EXPECT_EQ(SpeechModelCatalog::lightFor(u"de_AT"_qs, {second, first})->id, u"b");
}

TEST(SpeechModelCatalog, LightHardwareIsAtMostFourProcessorsAndTheCountIsReadOnce)
{
    EXPECT_TRUE(SpeechModelCatalog::lightHardware(4));
    EXPECT_TRUE(SpeechModelCatalog::lightHardware(1));
    EXPECT_FALSE(SpeechModelCatalog::lightHardware(5));
    EXPECT_EQ(SpeechModelCatalog::deviceProcessors(), SpeechModelCatalog::deviceProcessors());
    EXPECT_EQ(SpeechModelCatalog::lightHardware(), SpeechModelCatalog::deviceProcessors() <= 4);
}

TEST(SpeechModelSpec, AdmissionPeakBytesTakesTheFirstFigureOrThreeAndAHalfTimesTheFiles)
{
    EXPECT_EQ(builtIn("t-one-streaming").admissionPeakBytes(), 468713472);
    EXPECT_EQ(builtIn("gemma-3-4b-it").admissionPeakBytes(), 8714629056);

    SpeechModelSpec pack{.residentMb = 10,
                         .loadPeakMb = 20,
                         .releases = {ModelRelease{.version = u"2025-01-01"_qs,
                                                   .files = {RemoteModelFile{.name = u"f"_qs, .bytes = 3}}}}};
    EXPECT_EQ(pack.admissionPeakBytes(), 20 * 1048576);
    pack.loadPeakMb.reset();
    EXPECT_EQ(pack.admissionPeakBytes(), 10 * 1048576);
    pack.releases[0].residentMb = 7;
    EXPECT_EQ(pack.admissionPeakBytes(), 7 * 1048576);
    pack.releases[0].loadPeakMb = 8;
    EXPECT_EQ(pack.admissionPeakBytes(), 8 * 1048576);
    pack.releases[0].loadPeakMb.reset();
    pack.releases[0].residentMb.reset();
    pack.residentMb.reset();
    EXPECT_EQ(pack.admissionPeakBytes(), 11); // 3 × 3.5 rounded up
}

TEST(SpeechModelSpec, DisplaySizeMbIsDecimalMegabytesRounded)
{
    EXPECT_EQ(builtIn("nemotron-3.5-streaming").displaySizeMb(), 682);
    EXPECT_EQ(builtIn("tr-zipformer-streaming").displaySizeMb(), 24);
    EXPECT_EQ(builtIn("nemotron-3.5-streaming-max").totalByteCount(), 2594373375);
}

TEST(SpeechModelSpec, WritesPunctuationInAVersion)
{
    const SpeechModelSpec &gigaam = builtIn("gigaam-v3-ctc");
    EXPECT_FALSE(gigaam.writesPunctuationIn(u"2025-12-16"_qs));
    EXPECT_TRUE(gigaam.writesPunctuationIn(u"2025-12-16-2"_qs));
    EXPECT_TRUE(gigaam.writesPunctuationIn(std::nullopt));
    EXPECT_FALSE(gigaam.writesPunctuationIn(u"1999-01-01"_qs));
}

TEST(ModelRelease, AllowsAutoUpgradeUpToOneGibibyteUnlessForbidden)
{
    EXPECT_FALSE(builtIn("nemotron-3.5-streaming-max").releases.first().allowsAutoUpgrade());
    EXPECT_FALSE(builtIn("gemma-3-4b-it").releases.first().allowsAutoUpgrade());
    EXPECT_TRUE(builtIn("nemotron-3.5-streaming").releases.first().allowsAutoUpgrade());
    ModelRelease exact{.files = {RemoteModelFile{.bytes = 1073741824}}};
    EXPECT_TRUE(exact.allowsAutoUpgrade());
    exact.autoUpgrade = false;
    EXPECT_FALSE(exact.allowsAutoUpgrade());
}

TEST(SpeechModelSpec, WithReleasesKeepsKnownReleasesPunctuationWhenThePackFlagChanges)
{
    const SpeechModelSpec &gigaam = builtIn("gigaam-v3-ctc");
    const ModelRelease newer{.version = u"2026-01-01"_qs, .files = gigaam.files()};
    ModelRelease known = gigaam.releases.first(); // "2025-12-16-2", no flag of its own
    const SpeechModelSpec copy = gigaam.withReleases({newer, known},
                                                     {.residentMb = 300, .writesPunctuation = false});
    EXPECT_FALSE(copy.writesPunctuation);
    EXPECT_EQ(copy.residentMb, 300);
    EXPECT_EQ(copy.loadPeakMb, 279);
    EXPECT_EQ(copy.id, gigaam.id);
    EXPECT_FALSE(copy.writesPunctuationIn(u"2026-01-01"_qs));  // new: follows the new flag
    EXPECT_TRUE(copy.writesPunctuationIn(u"2025-12-16-2"_qs)); // known: keeps its behaviour
    EXPECT_EQ(copy.releases[1].writesPunctuation, true);

    const SpeechModelSpec same = gigaam.withReleases({newer}, {.writesPunctuation = true});
    EXPECT_FALSE(same.releases[0].writesPunctuation.has_value());
}

TEST(SpeechModelFamily, WireNamesRoundTripAndUnknownNamesGiveNone)
{
    for (const auto family :
         {SpeechModelFamily::toneCtc, SpeechModelFamily::nemoTransducer, SpeechModelFamily::nemoOfflineCtc,
          SpeechModelFamily::nemoOfflineTransducer, SpeechModelFamily::tessMere})
        EXPECT_EQ(tryParseSpeechModelFamily(wireNameOf(family)), family);
    EXPECT_EQ(wireNameOf(SpeechModelFamily::tessMere), u"tessMere");
    EXPECT_FALSE(tryParseSpeechModelFamily(u"whisper"_qs));
}

} // namespace
} // namespace kestrovale
