/*
 * Checks what the store reads from and does to a pack's folder on disk: which release counts as
 * installed, what a half download is worth, what the cleanups delete and when files shipped beside
 * the program are trusted. put() lays out a folder, a store call reads or sweeps it, and entries()
 * or pathOf() shows the outcome. Markers steer the result: .release names the installed version,
 * .partial an unfinished installation, and .release.json describes a release the pack may stop
 * listing. A query can write a marker itself, so the order of calls within a test matters.
 */
#include "kestrovale/speech/speech_model_store.h"
#include "release_record.h"
#include "kestrovale/speech/testing/store_test_fixture.h"

#include <QDir>

#include <gmock/gmock.h>

#include <utime.h>

namespace kestrovale::testing {
namespace {

/// Folder layout, markers and sweeps on real temporary folders; no network.
class StoreLayout : public StoreFixture
{
protected:
    // The two lengths differ, 200 and 300, so a file complete for the old release is too short for
    // the new one; a test that needs equal lengths sets them by hand.
    const QByteArray oldModel = patternBytes(200, 'o');
    const QByteArray newModel = patternBytes(300, 'n');

    ModelRelease releaseOf(const QString &version, const QByteArray &model)
    {
        return ModelRelease{.version = version,
                            .files = {RemoteModelFile{.name = u"model.onnx"_qs,
                                                      .url = u"https://models.example/m"_qs,
                                                      .bytes = model.size(),
                                                      .sha256 = sha256Of(model)}}};
    }

    // Newest first: the store treats releases[0] as the latest and the last entry as the oldest,
    // so the order decides what counts as outdated and what an unmarked folder is adopted as.
    SpeechModelSpec twoReleases()
    {
        return testPack(u"pack"_qs,
                        {releaseOf(u"2026-01-01"_qs, newModel), releaseOf(u"2025-01-01"_qs, oldModel)});
    }

    QString folder() { return packFolder(twoReleases()); }

    // Creates missing parent folders, so a path like 2026-01-01/model.onnx makes the version
    // folder too. A failed ASSERT here returns from put() alone; the calling test goes on.
    void put(const QString &relative, const QByteArray &bytes)
    {
        const QString path = folder() + u'/' + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeBytes(path, bytes);
    }

    // Sets access and modification time back from the real system time, in whole seconds: 20 days
    // are 1728000 s. It does not move the fixture's clock, which tests step separately.
    static void age(const QString &path, qint64 days)
    {
        const qint64 when = QDateTime::currentSecsSinceEpoch() - days * 86400;
        utimbuf times{time_t(when), time_t(when)};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    // Hidden entries are included because the markers begin with a dot, and sorting by name fixes
    // the order for ElementsAre. A missing folder gives an empty list, just like an empty one.
    QStringList entries(const QString &relative = {})
    {
        QDir dir(relative.isEmpty() ? folder() : folder() + u'/' + relative);
        QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        return names;
    }
};

TEST_F(StoreLayout, AnInstallationWithoutMarkersIsAdoptedAsTheOldestReleaseAndMarked)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, oldModel);
    // This query also writes: finding no marker, it settles on the oldest release and stores that
    // in .release. The check of the marker below therefore has to come after it.
    EXPECT_EQ(store->installedVersion(pack), u"2025-01-01");
    EXPECT_EQ(readBytes(folder() + u"/.release"), "2025-01-01");
    EXPECT_TRUE(store->isInstalled(pack));
    EXPECT_TRUE(store->isOutdated(pack));
}

TEST_F(StoreLayout, APartialMarkerMeansNothingIsInstalled)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, oldModel);
    // The model is complete, yet this marker outweighs it, and the queries must not adopt the
    // folder by writing .release.
    put(u".partial"_qs, "2026-01-01");
    EXPECT_FALSE(store->installedVersion(pack));
    EXPECT_FALSE(store->isInstalled(pack));
    EXPECT_FALSE(exists(folder() + u"/.release"));
}

TEST_F(StoreLayout, AReleaseMarkerNamingAMissingVersionFolderFallsBackToThePackFolder)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, newModel);
    put(u".release"_qs, "2026-01-01\n");
    EXPECT_EQ(store->pathOf(u"model.onnx"_qs, pack), folder() + u"/model.onnx");
    EXPECT_TRUE(store->isInstalled(pack));
    // An empty folder is enough: pathOf() goes by the version folder existing, not by the model
    // being in it.
    ASSERT_TRUE(QDir().mkpath(folder() + u"/2026-01-01"));
    EXPECT_EQ(store->pathOf(u"model.onnx"_qs, pack), folder() + u"/2026-01-01/model.onnx");
    // An unsafe marker never leads out of the pack folder.
    put(u".release"_qs, "../elsewhere");
    EXPECT_EQ(store->pathOf(u"model.onnx"_qs, pack), folder() + u"/model.onnx");
}

TEST_F(StoreLayout, AReleaseTheCatalogNoLongerListsIsRebuiltFromItsRecord)
{
    const SpeechModelSpec pack = twoReleases();
    // This version is missing from the pack's list, so the marker alone is not enough; the record
    // beside it supplies the file names, sizes and hashes.
    const ModelRelease gone = releaseOf(u"2024-06-01"_qs, oldModel);
    put(u"model.onnx"_qs, oldModel);
    put(u".release"_qs, "2024-06-01");
    put(u".release.json"_qs, speech_detail::encodeReleaseRecord(pack, gone));

    const auto rebuilt = store->installedRelease(pack);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->version, u"2024-06-01");
    EXPECT_TRUE(rebuilt->superseded);
    EXPECT_EQ(rebuilt->family, SpeechModelFamily::nemoOfflineCtc);
    EXPECT_EQ(rebuilt->residentMb, 10);
    ASSERT_EQ(rebuilt->files.size(), 1);
    EXPECT_TRUE(rebuilt->files[0].url.isEmpty());
    EXPECT_EQ(rebuilt->files[0].sha256, sha256Of(oldModel));
    EXPECT_TRUE(store->isOutdated(pack));

    put(u"model.onnx"_qs, oldModel.left(10)); // no longer complete
    EXPECT_FALSE(store->installedRelease(pack));
}

TEST(ReleaseRecord, RefusesEveryRecordThatIsNotOneOfItsVersion)
{
    // The first two are not JSON objects. The others spoil a record like the good one below:
    // another version, an unknown family, no files, a name that climbs out of the folder, a size
    // of zero, or a value of the wrong JSON type. Among the numbers out of range, 4294967297 is
    // 2^32 + 1 and would become 1 if cut to 32 bits.
    const char *const bad[] = {
        "",
        "[]",
        R"({"version":"2024-06-02","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}]})",
        R"({"version":"2024-06-01","family":"whisper","files":[{"name":"m","minimumByteCount":1}]})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[]})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"../m","minimumByteCount":1}]})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":0}]})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":"1"}]})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1,"sha256":5}]})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"writesPunctuation":1})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"residentMb":"1"})",
        // Sizes an int does not hold, which a cast would turn into others.
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"residentMb":4294967297})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"loadPeakMb":2147483648})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"loadPeakMb":-2147483649})",
        R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"residentMb":9223372036854775808})",
    };
    for (const char *text : bad)
        EXPECT_FALSE(speech_detail::decodeReleaseRecord(QString::fromUtf8(text), u"2024-06-01"_qs)) << text;
    // The counterpart at the edge: 2147483647 is the largest 32-bit int and is accepted, where one
    // more is refused above. residentMb is left out and must come back empty rather than as 0.
    const auto good = speech_detail::decodeReleaseRecord(
        QString::fromUtf8(
            R"({"version":"2024-06-01","family":"toneCtc","files":[{"name":"m","minimumByteCount":1}],"writesPunctuation":true,"loadPeakMb":2147483647})"),
        u"2024-06-01"_qs);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->writesPunctuation, true);
    EXPECT_EQ(good->loadPeakMb, 2147483647);
    EXPECT_FALSE(good->residentMb);
}

TEST_F(StoreLayout, OutdatedFollowsTheVersionRule)
{
    SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, newModel);
    put(u".release"_qs, "2026-01-01");
    EXPECT_FALSE(store->isOutdated(pack));
    put(u".release"_qs, "2025-01-01");
    put(u"model.onnx"_qs, oldModel);
    EXPECT_TRUE(store->isOutdated(pack));
    // An installed version above the latest listed one is not outdated.
    pack.releases[0].version = u"2024-01-01"_qs;
    EXPECT_FALSE(store->isOutdated(pack));
    // Versions outside the rule: an invalid one on either side is outdated.
    pack.releases[0].version = u"latest"_qs;
    EXPECT_TRUE(store->isOutdated(pack));
    pack.releases[0].version = u"2026-01-01"_qs;
    put(u".release"_qs, "nightly");
    // nightly is in no list, so the release is rebuilt from this record; its minimum of 200 bytes
    // fits the old model still in the folder.
    put(u".release.json"_qs,
        R"({"version":"nightly","family":"toneCtc","files":[{"name":"model.onnx","minimumByteCount":200}]})");
    EXPECT_TRUE(store->isOutdated(pack));
}

TEST_F(StoreLayout, PartialFractionCountsCompleteAndStagedBytesOfTheLatestRelease)
{
    const SpeechModelSpec pack = twoReleases();
    EXPECT_FALSE(store->partialDownloadFraction(pack));
    put(u"model.onnx.download"_qs, newModel.left(150));
    // Two releases listed and no ".partial": those bytes belong to no known attempt.
    EXPECT_FALSE(store->partialDownloadFraction(pack));
    put(u".partial"_qs, "2026-01-01");
    EXPECT_DOUBLE_EQ(*store->partialDownloadFraction(pack), 0.5);
    // The fraction is measured against the latest release, so bytes of an attempt at an older one
    // give no value at all.
    put(u".partial"_qs, "2025-01-01");
    EXPECT_FALSE(store->partialDownloadFraction(pack));

    // An installed outdated pack counts its upgrade folder.
    put(u".partial"_qs, "");
    // While .partial exists nothing counts as installed, so it has to go before the folder can
    // stand for an installed, outdated pack.
    QFile::remove(folder() + u"/.partial");
    put(u"model.onnx"_qs, oldModel);
    put(u".release"_qs, "2025-01-01");
    // The 150 staged bytes in the pack folder are still there but do not count: an upgrade is
    // staged in the version folder.
    EXPECT_FALSE(store->partialDownloadFraction(pack));
    put(u"2026-01-01/model.onnx.download"_qs, newModel.left(600 / 2));
    EXPECT_DOUBLE_EQ(*store->partialDownloadFraction(pack), 1.0);
}

TEST_F(StoreLayout, RemoveSupersededKeepsTheInstalledAndAFreshUpgradeFolder)
{
    const SpeechModelSpec pack = twoReleases();
    // The old release in the pack folder, a half upgrade beside it, leftovers.
    put(u"model.onnx"_qs, oldModel);
    put(u".release"_qs, "2025-01-01");
    put(u"stray.download"_qs, "x");
    put(u"record.tmp"_qs, "x");
    put(u".partial"_qs, "2025-01-01");
    put(u"2026-01-01/model.onnx.download"_qs, "half");
    put(u"2023-01-01/model.onnx"_qs, "ancient");

    // 2026-01-01 is listed and recent, so its half file may still be resumed; 2023-01-01 is in no
    // list and goes at once, together with the .download, .tmp and .partial leftovers.
    store->removeSuperseded(pack);
    EXPECT_THAT(entries(), ::testing::ElementsAre(u".release", u"2026-01-01", u"model.onnx"));

    // Older than 14 days, the half upgrade goes too.
    age(folder() + u"/2026-01-01/model.onnx.download", 20);
    age(folder() + u"/2026-01-01", 20);
    store->removeSuperseded(pack);
    EXPECT_THAT(entries(), ::testing::ElementsAre(u".release", u"model.onnx"));
}

TEST_F(StoreLayout, RemoveSupersededClearsTheOldReleaseOnceTheNewOneLivesInItsFolder)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, oldModel);
    put(u"tokens.txt"_qs, "old");
    put(u"2026-01-01/model.onnx"_qs, newModel);
    put(u"2026-01-01/.release.json.tmp"_qs, "x");
    put(u".release"_qs, "2026-01-01");
    // Once .release points to a version folder, the pack folder is cleared of the old files,
    // tokens.txt included although the pack does not list it. The .tmp file inside the installed
    // folder goes too.
    store->removeSuperseded(pack);
    EXPECT_THAT(entries(), ::testing::ElementsAre(u".release", u"2026-01-01"));
    EXPECT_THAT(entries(u"2026-01-01"_qs), ::testing::ElementsAre(u"model.onnx"));
    EXPECT_EQ(readBytes(store->pathOf(u"model.onnx"_qs, pack)), newModel);
}

TEST_F(StoreLayout, StalePartialFirstInstallationsAreSweptAndFreshOnesKept)
{
    const SpeechModelSpec pack = twoReleases();
    put(u".partial"_qs, "2026-01-01");
    put(u"model.onnx.download"_qs, "half");
    put(u"x.tmp"_qs, "t");
    put(u"sub/leftover"_qs, "s");

    // Two rules apply: leftovers that cannot be resumed (x.tmp, sub) go at once, while the marker
    // and the staged bytes stay until the attempt is old. Here the clock is stepped forward
    // instead of the files being aged.
    store->sweepStalePartials(pack);
    EXPECT_THAT(entries(), ::testing::ElementsAre(u".partial", u"model.onnx.download"));

    clock->stepWallClock(std::chrono::days(15));
    store->sweepStalePartials(pack);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(StoreLayout, AnInstalledPackIsNeverSwept)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, newModel);
    put(u".release"_qs, "2026-01-01");
    clock->stepWallClock(std::chrono::days(30));
    store->sweepStalePartials(pack);
    EXPECT_THAT(entries(), ::testing::ElementsAre(u".release", u"model.onnx"));
}

TEST_F(StoreLayout, RemoveDeletesThePackFolderWithEverythingInIt)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"model.onnx"_qs, newModel);
    put(u"2026-01-01/deep/file"_qs, "x");
    ASSERT_TRUE(store->remove(pack).ok());
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(store->remove(pack).ok()); // nothing left is fine
}

TEST_F(StoreLayout, DiscardDamagedDeletesFilesNoListedReleaseHas)
{
    const SpeechModelSpec pack = twoReleases();
    put(u"2026-01-01/model.onnx"_qs, newModel);
    put(u".release"_qs, "2026-01-01");
    auto intact = store->discardDamaged(pack, [] { return true; });
    EXPECT_FALSE(*drive(intact, *clock));

    // Same length as the intact model, so the digest is what reveals the damage.
    put(u"2026-01-01/model.onnx"_qs, patternBytes(300, 'd'));
    // The callback decides whether deletion may go ahead: on false the damaged file stays and the
    // result is false, the same as for an intact pack.
    auto stillWorking = store->discardDamaged(pack, [] { return false; });
    EXPECT_FALSE(*drive(stillWorking, *clock));
    EXPECT_TRUE(exists(folder() + u"/2026-01-01/model.onnx"));

    auto damaged = store->discardDamaged(pack, [] { return true; });
    EXPECT_TRUE(*drive(damaged, *clock));
    EXPECT_FALSE(QFileInfo::exists(folder() + u"/2026-01-01"));
}

// Gives the store a second root that imitates models shipped with the program. A bundled pack lies
// there under its id without markers, so its version has to be found from digests.
class BundledPacks : public StoreLayout
{
protected:
    QTemporaryDir bundled;
    void SetUp() override { store = makeStore({.bundledRoot = bundled.path()}); }

    void placeBundled(const QByteArray &model)
    {
        ASSERT_TRUE(QDir().mkpath(bundled.filePath(u"pack"_qs)));
        writeBytes(bundled.filePath(u"pack/model.onnx"_qs), model);
    }

    BundledVerdict verify(const SpeechModelSpec &pack)
    {
        auto verifying = store->verifyBundled(pack);
        return drive(verifying, *clock);
    }

    int reads() const { return int(files->log().filter(u"read model.onnx"_qs).size()); }
};

TEST_F(BundledPacks, APackWhoseDigestsMatchAListedReleaseIsTrustedAsThatRelease)
{
    const SpeechModelSpec pack = twoReleases();
    placeBundled(newModel);
    EXPECT_TRUE(store->isBundled(pack));
    EXPECT_TRUE(store->isInstalled(pack));
    EXPECT_FALSE(store->isOutdated(pack));
    EXPECT_EQ(store->pathOf(u"model.onnx"_qs, pack), bundled.filePath(u"pack/model.onnx"_qs));
    // Presence and length make a pack bundled and installed; the verdict stays empty until
    // verifyBundled() has run.
    EXPECT_FALSE(store->bundledVerdict(pack));

    EXPECT_EQ(verify(pack).trustedVersion, u"2026-01-01");
    EXPECT_EQ(store->bundledVerdict(pack), BundledVerdict{u"2026-01-01"_qs});
    const int digested = reads();
    // Without this the comparison below would also hold if no read were logged at all.
    EXPECT_GT(digested, 0);
    EXPECT_EQ(verify(pack).trustedVersion, u"2026-01-01");
    EXPECT_EQ(reads(), digested); // digested once
}

TEST_F(BundledPacks, AnOlderListedReleaseIsRecognisedByItsDigest)
{
    // Lengths are checked against the latest release: pad the older model's
    // size into the latest one's so it counts as present.
    SpeechModelSpec pack = twoReleases();
    pack.releases[1].files[0].bytes = 200;
    // Lowers 300 to 200; otherwise the 200-byte file would be too short to count as bundled. The
    // hashes are unchanged and still tell the releases apart.
    pack.releases[0].files[0].bytes = 200;
    placeBundled(oldModel);
    EXPECT_EQ(verify(pack).trustedVersion, u"2025-01-01");
    EXPECT_EQ(store->installedVersion(pack), u"2025-01-01");
    EXPECT_EQ(store->installedRelease(pack)->version, u"2025-01-01");
}

TEST_F(BundledPacks, FilesPlacedByHandAreUntrustedAndAChangeIsDigestedAgain)
{
    const SpeechModelSpec pack = twoReleases();
    placeBundled(patternBytes(300, 'h'));
    EXPECT_TRUE(store->isBundled(pack));
    EXPECT_FALSE(verify(pack).trusted());
    EXPECT_EQ(store->installedVersion(pack), u"2026-01-01");

    placeBundled(newModel);
    EXPECT_FALSE(store->bundledVerdict(pack)); // the files changed since
    EXPECT_TRUE(verify(pack).trusted());
}

TEST_F(BundledPacks, ABuiltInReleaseWithPlaceholderDigestsIsNeverTrusted)
{
    SpeechModelSpec pack = twoReleases();
    // Both releases are changed, since a real hash left in the first one would match the bundled
    // model.
    for (ModelRelease &release : pack.releases)
        release.files[0].sha256 = u"placeholder:unpinned"_qs;
    placeBundled(newModel);
    EXPECT_FALSE(verify(pack).trusted());
}

TEST_F(BundledPacks, AShortFileIsNoBundledPack)
{
    const SpeechModelSpec pack = twoReleases();
    placeBundled(newModel.left(299));
    EXPECT_FALSE(store->isBundled(pack));
    EXPECT_FALSE(store->isInstalled(pack));
}

TEST(BundledModelsRoot, IsTheAssetsModelsFolderBesideTheExecutableWhenItExists)
{
    QTemporaryDir executable;
    ScriptedFileSystem files;
    // A missing folder is a successful answer without a value; the failing file system further
    // down has to be told apart from it as an error.
    EXPECT_FALSE(*bundledModelsRoot(files, executable.path()));
    ASSERT_TRUE(QDir().mkpath(executable.filePath(u"assets/models"_qs)));
    EXPECT_EQ(*bundledModelsRoot(files, executable.path()), executable.filePath(u"assets/models"_qs));
    files.setFault([](const QString &, const QString &) -> std::optional<std::errc> {
        return std::errc::io_error;
    });
    const auto failed = bundledModelsRoot(files, executable.path());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().operation, u"exists");
}

TEST(AsciiSafePath, HandsEveryPathOnAsItIs)
{
    EXPECT_EQ(asciiSafePath(u"/home/a/SpeechModels/x/model.onnx"_qs), u"/home/a/SpeechModels/x/model.onnx");
    // Non-ASCII letters come back unchanged too.
    EXPECT_EQ(asciiSafePath(u"/home/zoë/Модели/model.onnx"_qs), u"/home/zoë/Модели/model.onnx");
}

} // namespace
} // namespace kestrovale::testing
