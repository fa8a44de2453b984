/*
 * Runs the store's installs and upgrades against a loopback HTTP server and a test clock, then
 * checks the requests sent, the files left on disk and the error reported. A test builds a pack,
 * may stage files beforehand to imitate an earlier attempt, and queues scripted answers with
 * server.script() or scriptTimes(); requests beyond the queue get the server's normal answers.
 * Scripts are used up in the order they were queued, so they have to be set before install() or
 * upgrade() runs. Two plain tests call the redirect and Content-Range rules directly, without a
 * server.
 */
#include "http_rules.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/testing/store_test_fixture.h"

#include <QFileInfo>
#include <gmock/gmock.h>

#include <algorithm>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace kestrovale::testing {
namespace {

using Answer = LoopbackServer::Answer;
using Request = LoopbackServer::Request;

class StoreDownload : public StoreFixture
{
protected:
    // With the chunk of 100 set below, 250 bytes take three ranges (0-99, 100-199, 200-249) and 40
    // bytes fit in one. The rangeStarts() lists and the fractions over 290 follow from these
    // numbers, so changing one of them means recalculating those.
    const QByteArray content = patternBytes(250);
    const QByteArray tokens = patternBytes(40, 'x');

    void SetUp() override { store = makeStore({.rangeChunkBytes = 100}); }

    // Builds one release of two files, the model first; tests rely on that order when they read
    // the last range start as the one for the tokens. exactBytes applies to the model alone, and
    // without it the model has a much looser ceiling than its 250 bytes.
    SpeechModelSpec onePack(std::optional<qint64> exactBytes = std::nullopt)
    {
        RemoteModelFile model = served(u"2026-01-01"_qs, u"model.onnx"_qs, content);
        model.exactBytes = exactBytes;
        return testPack(u"pack"_qs,
                        {ModelRelease{.version = u"2026-01-01"_qs,
                                      .files = {model, served(u"2026-01-01"_qs, u"tokens.txt"_qs, tokens)}}});
    }

    // Right for a release that lives directly in the pack folder, as a first installation does; an
    // upgraded release sits in a version subfolder and has to be looked up with pathOf().
    QString modelPath(const SpeechModelSpec &pack) const { return packFolder(pack) + u"/model.onnx"; }
};

TEST_F(StoreDownload, FetchesInRangesAndInstallsWithItsMarkers)
{
    const SpeechModelSpec pack = onePack();
    std::vector<double> progress;
    const TransferResult result = install(pack, {}, &progress);
    ASSERT_TRUE(result.ok()) << result.error().text().toStdString();

    EXPECT_EQ(readBytes(modelPath(pack)), content);
    EXPECT_EQ(readBytes(packFolder(pack) + u"/tokens.txt"), tokens);
    EXPECT_THAT(rangeStarts(), ElementsAre(0, 100, 200, 0));
    EXPECT_EQ(server.requests()[1].headers.value("range"), "bytes=100-199");
    EXPECT_EQ(readBytes(packFolder(pack) + u"/.release"), "2026-01-01");
    EXPECT_FALSE(exists(packFolder(pack) + u"/.partial"));
    EXPECT_FALSE(exists(modelPath(pack) + u".download"));
    EXPECT_TRUE(exists(packFolder(pack) + u"/.release.json"));
    EXPECT_TRUE(store->isInstalled(pack));
    EXPECT_EQ(store->installedVersion(pack), u"2026-01-01");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(StoreDownload, AsksForNoCompressionAndSendsOnlyTheRangeOfItsOwn)
{
    ASSERT_TRUE(install(onePack()).ok());
    // The loop covers the model's ranges and the tokens request alike, so a file smaller than one
    // chunk must carry a Range header too.
    for (const Request &request : server.requests()) {
        EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
        EXPECT_TRUE(request.headers.contains("range"));
        EXPECT_FALSE(request.headers.contains("cookie"));
    }
}

TEST_F(StoreDownload, ResumesAtTheStagedLength)
{
    const SpeechModelSpec pack = onePack();
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    writeBytes(modelPath(pack) + u".download", content.left(120));
    // The denominator is the whole release, 250 + 40 = 290 bytes, so the tokens count although
    // nothing of them has arrived.
    EXPECT_NEAR(*store->partialDownloadFraction(pack), 120.0 / 290.0, 1e-9);

    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    // Chunks are counted from the resume point and not aligned to multiples of 100: 120-219, then
    // 220-249, then the tokens from 0.
    EXPECT_THAT(rangeStarts(), ElementsAre(120, 220, 0));
}

TEST_F(StoreDownload, AServerThatIgnoresRangesRestartsTheStagingFile)
{
    const SpeechModelSpec pack = onePack();
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    writeBytes(modelPath(pack) + u".download", "stale bytes from elsewhere");
    // A whole-file answer starts at byte 0, whatever was asked. Appending it to the 26 staged
    // bytes would give 276 bytes with a wrong beginning, so the staged bytes have to be dropped
    // first.
    server.script([](const Request &request, LoopbackServer &self) { return self.serveWhole(request); });

    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    EXPECT_EQ(server.requests().size(), 2); // the whole model, then the tokens
}

// A 206 whose range starts elsewhere than asked must not be appended:
// those bytes belong at another offset.
TEST_F(StoreDownload, APartialAnswerFromTheWrongOffsetIsNeverAppended)
{
    const SpeechModelSpec pack = onePack();
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    writeBytes(modelPath(pack) + u".download", content.left(100));
    // One wrong answer is queued: 100 bytes are staged and the request asks from 100, yet the
    // answer covers 0-99. Its length is plausible, so the start in Content-Range is what gives it
    // away.
    server.script([this](const Request &, LoopbackServer &) {
        return Answer{.status = 206,
                      .headers = {{"Content-Range", "bytes 0-99/250"}},
                      .body = content.left(100)};
    });

    const qint64 started = clock->nowMicroseconds();
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    EXPECT_THAT(rangeStarts(), ElementsAre(100, 100, 200, 0));
    EXPECT_EQ(clock->nowMicroseconds() - started, 1000000); // retried once, after 1 s
}

TEST_F(StoreDownload, AnAnnouncedTotalAboveTheCeilingFailsAtOnce)
{
    const SpeechModelSpec pack = onePack();
    // The body is a single byte, so the refusal has to come from the total in the header, before
    // anything is staged.
    server.script([](const Request &, LoopbackServer &) {
        return Answer{.status = 206, .headers = {{"Content-Range", "bytes 0-99/999999999"}}, .body = "x"};
    });
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, StoreFailure::Kind::state);
    // With no exactBytes the ceiling lies 16777216 bytes above the model's 250: 250 + 16777216 =
    // 16777466.
    EXPECT_EQ(result.error().message, u"model.onnx exceeds allowed size (999999999 > 16777466)");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(exists(modelPath(pack) + u".download"));
}

TEST_F(StoreDownload, WithExactBytesAnyOtherTotalFails)
{
    // exactBytes is ceiling and required size at once. With 249 the announced 250 is too large;
    // with 251 it passes the ceiling but differs from the expected size, hence the other message.
    const SpeechModelSpec pack = onePack(249);
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, u"model.onnx exceeds allowed size (250 > 249)");

    const SpeechModelSpec larger = onePack(251);
    const TransferResult mismatch = install(larger);
    ASSERT_FALSE(mismatch.ok());
    EXPECT_EQ(mismatch.error().message, u"model.onnx size mismatch (expected 251, got 250)");
}

TEST_F(StoreDownload, AStagingFileLongerThanTheCeilingIsDiscardedBeforeTheFirstRequest)
{
    // exactBytes matters here: it lowers the ceiling to 250, which makes 300 staged bytes too
    // long. Without it they would stay below the loose ceiling and the first request would start
    // at 300.
    const SpeechModelSpec pack = onePack(250);
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    writeBytes(modelPath(pack) + u".download", patternBytes(300, 'q'));
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    EXPECT_EQ(rangeStarts().first(), 0);
}

TEST_F(StoreDownload, SixTimeOutsInARowAreRetriedWithGrowingDelays)
{
    const SpeechModelSpec pack = onePack();
    // Six is the longest run of failures that still recovers; a seventh ends the transfer, as the
    // next test shows. The last delay is 30 s where doubling would give 32, and the whole wait is
    // 360 + 61 = 421 s on the test clock.
    server.scriptTimes(6, [](const Request &, LoopbackServer &) { return Answer{.hang = true}; });
    const qint64 started = clock->nowMicroseconds();
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    // Six 60 s time-outs and the delays 1, 2, 4, 8, 16 and 30 s.
    EXPECT_EQ(clock->nowMicroseconds() - started, (6 * 60 + 61) * 1000000LL);
}

TEST_F(StoreDownload, SevenFailuresInARowAreANetworkInterruptionThatKeepsTheStagedBytes)
{
    const SpeechModelSpec pack = onePack();
    server.script([this](const Request &, LoopbackServer &) {
        return Answer{.status = 206,
                      .headers = {{"Content-Range", "bytes 0-99/250"}},
                      .body = content.left(100)};
    });
    server.scriptTimes(7, [](const Request &, LoopbackServer &) { return Answer{.status = 503}; });
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(), u"DownloadFailed: network-interrupted");
    EXPECT_TRUE(result.error().connection);
    EXPECT_EQ(ofTransfer(result.error()), ModelFailureKind::connection);
    // One good answer plus seven failures: the first try after it and six retries.
    EXPECT_EQ(server.requests().size(), 8);
    EXPECT_EQ(readBytes(modelPath(pack) + u".download"), content.left(100));
}

TEST_F(StoreDownload, ASuccessfulAnswerRestartsTheRetryCount)
{
    const SpeechModelSpec pack = onePack();
    // Ten failures in all are more than the six retries allowed in a row, but the good answer
    // between them splits them into two runs of five. 429 and 500 both count as temporary here.
    server.scriptTimes(5, [](const Request &, LoopbackServer &) { return Answer{.status = 429}; });
    server.script([](const Request &request, LoopbackServer &self) { return self.serve(request); });
    server.scriptTimes(5, [](const Request &, LoopbackServer &) { return Answer{.status = 500}; });
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
}

TEST_F(StoreDownload, ABodyCutOffOrStalledResumesAfterWhatArrived)
{
    const SpeechModelSpec pack = onePack();
    // The first answer breaks off after 30 bytes and the second goes silent after 10, so the store
    // meets both a closed connection and a body that stops arriving.
    server.script([](const Request &request, LoopbackServer &self) {
        Answer answer = self.serve(request);
        answer.cutAfter = 30;
        return answer;
    });
    server.script([](const Request &request, LoopbackServer &self) {
        Answer answer = self.serve(request);
        answer.stallAfter = 10;
        return answer;
    });
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    // The model's ranges (the small tokens file comes last, in one). Qt
    // itself may send a cut request again before any of its body reached
    // the store, so they are not counted: they never go back, and the last
    // starts after what had arrived.
    const QList<qint64> model = rangeStarts().first(rangeStarts().size() - 1);
    ASSERT_GE(model.size(), 2);
    EXPECT_EQ(model.first(), 0);
    // is_sorted accepts equal neighbours, so a range sent twice passes while a step back fails.
    EXPECT_TRUE(std::is_sorted(model.begin(), model.end())) << ::testing::PrintToString(model);
    EXPECT_GT(model.last(), 0);
}

TEST_F(StoreDownload, OtherStatusesFailAtOnceAsServerFailures)
{
    const SpeechModelSpec pack = onePack();
    // One 404 is queued and one request is expected: unlike 429, 500 and 503, this status is not
    // retried, and it is not reported as a connection problem.
    server.script([](const Request &, LoopbackServer &) { return Answer{.status = 404}; });
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(), u"DownloadFailed: HTTP 404");
    EXPECT_FALSE(result.error().connection);
    EXPECT_EQ(ofTransfer(result.error()), ModelFailureKind::server);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(StoreDownload, ARedirectToAPlainHttpAddressIsRefusedAndNotFollowed)
{
    const SpeechModelSpec pack = onePack();
    const QByteArray elsewhere = server.urlOf(u"/2026-01-01/model.onnx"_qs).toUtf8();
    server.script([elsewhere](const Request &, LoopbackServer &) {
        return Answer{.status = 302, .headers = {{"Location", elsewhere}}};
    });
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, StoreFailure::Kind::download);
    EXPECT_EQ(result.error().message, u"HTTP 302: redirect to a non-https address refused");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(RedirectRule, FollowsHttpsTargetsOnlyAndAtMostFiveInARow)
{
    const QUrl from(u"https://models.example/pack/model.onnx"_qs);
    EXPECT_EQ(*speech_detail::redirectTarget(from, u"https://cdn.example/m?sig=1"_qs, 1),
              QUrl(u"https://cdn.example/m?sig=1"_qs));
    // A Location without scheme or host is resolved against the address it came from and so
    // inherits its https.
    EXPECT_EQ(*speech_detail::redirectTarget(from, u"/other/model.onnx"_qs, 2),
              QUrl(u"https://models.example/other/model.onnx"_qs));
    // The last argument is the position of the redirect in the current row: the fifth is still
    // followed, the sixth is refused.
    EXPECT_TRUE(speech_detail::redirectTarget(from, u"https://cdn.example/m"_qs, 5).ok());
    EXPECT_EQ(speech_detail::redirectTarget(from, u"https://cdn.example/m"_qs, 6).error(),
              u"more than 5 redirects");
    EXPECT_FALSE(speech_detail::redirectTarget(from, u"http://cdn.example/m"_qs, 1).ok());
    EXPECT_FALSE(speech_detail::redirectTarget(from, u"ftp://cdn.example/m"_qs, 1).ok());
    EXPECT_FALSE(speech_detail::redirectTarget(QUrl(u"http://127.0.0.1/a"_qs), u"/b"_qs, 1).ok());
}

TEST(ContentRangeHeader, ReadsTheStartAndTheTotal)
{
    // The start tells whether the bytes belong at the offset asked for, and the total is checked
    // against the size ceiling. An asterisk leaves the total empty and text that does not parse
    // leaves the start empty, so both have to be tested before use.
    const auto full = speech_detail::parseContentRange(u"bytes 100-199/1000"_qs);
    EXPECT_EQ(full.start, 100);
    EXPECT_EQ(full.total, 1000);
    const auto unknownTotal = speech_detail::parseContentRange(u"bytes 0-9/*"_qs);
    EXPECT_EQ(unknownTotal.start, 0);
    EXPECT_FALSE(unknownTotal.total);
    EXPECT_FALSE(speech_detail::parseContentRange(u"garbage"_qs).start);
}

TEST_F(StoreDownload, AWrongDigestOfADownloadedFileDeletesItAndFails)
{
    SpeechModelSpec pack = onePack();
    pack.releases[0].files[0].sha256 = sha256Of("something else");
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message,
              u"model.onnx does not match its pinned hash (expected " + sha256Of("something else") + u", got "
                  + sha256Of(content) + u")");
    EXPECT_FALSE(exists(modelPath(pack)));
    EXPECT_FALSE(store->isInstalled(pack));
}

TEST_F(StoreDownload, ACompleteFileWithAWrongDigestIsFetchedAgainInAFirstInstallation)
{
    const SpeechModelSpec pack = onePack();
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    // Right length, wrong bytes: a check by size would accept this file. The .partial marker makes
    // it an unfinished first installation, in which a bad file may be replaced by a new download.
    writeBytes(modelPath(pack), patternBytes(250, 'z'));
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
}

TEST_F(StoreDownload, ACompleteFileWithAWrongDigestFailsAnUpgradeAndTheInstalledReleaseStays)
{
    const QByteArray old = patternBytes(200, 'o');
    const ModelRelease older{.version = u"2025-01-01"_qs,
                             .files = {served(u"2025-01-01"_qs, u"model.onnx"_qs, old)}};
    const SpeechModelSpec before = testPack(u"pack"_qs, {older});
    ASSERT_TRUE(install(before).ok());

    const ModelRelease newer{.version = u"2026-01-01"_qs,
                             .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, content)}};
    const SpeechModelSpec after = testPack(u"pack"_qs, {newer, older});
    ASSERT_TRUE(store->isOutdated(after));
    const QString versionFolder = packFolder(after) + u"/2026-01-01";
    ASSERT_TRUE(QDir().mkpath(versionFolder));
    // The 250 bytes have the new model's length, so the file passes for complete and its digest is
    // what fails.
    writeBytes(versionFolder + u"/model.onnx", patternBytes(250, 'z'));

    // The earlier install has already sent requests, so the count is compared with this one: the
    // bad file is rejected from disk, without a download.
    const qsizetype requestsBefore = server.requests().size();
    const TransferResult result = upgrade(after);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().message.startsWith(u"model.onnx does not match its pinned hash"));
    EXPECT_EQ(server.requests().size(), requestsBefore);
    // The whole version folder goes, so the bad file cannot fail the next attempt again; .release
    // still names 2025-01-01.
    EXPECT_FALSE(exists(versionFolder));
    EXPECT_EQ(store->installedVersion(after), u"2025-01-01");
    EXPECT_EQ(store->pathOf(u"model.onnx"_qs, after), packFolder(after) + u"/model.onnx");
    EXPECT_EQ(readBytes(store->pathOf(u"model.onnx"_qs, after)), old);
}

TEST_F(StoreDownload, AnUpgradeInstallsBesideTheRunningRelease)
{
    const QByteArray old = patternBytes(200, 'o');
    const ModelRelease older{.version = u"2025-01-01"_qs,
                             .files = {served(u"2025-01-01"_qs, u"model.onnx"_qs, old)}};
    ASSERT_TRUE(install(testPack(u"pack"_qs, {older})).ok());
    const ModelRelease newer{.version = u"2026-01-01"_qs,
                             .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, content)}};
    const SpeechModelSpec after = testPack(u"pack"_qs, {newer, older});

    ASSERT_TRUE(upgrade(after).ok());
    EXPECT_EQ(store->installedVersion(after), u"2026-01-01");
    EXPECT_FALSE(store->isOutdated(after));
    // The new release lives in a folder named after its version, so the old model in the pack
    // folder stays in place until removeSuperseded() runs.
    EXPECT_EQ(store->pathOf(u"model.onnx"_qs, after), packFolder(after) + u"/2026-01-01/model.onnx");
    EXPECT_EQ(readBytes(store->pathOf(u"model.onnx"_qs, after)), content);
    EXPECT_TRUE(exists(packFolder(after) + u"/2026-01-01/.release.json"));

    store->removeSuperseded(after);
    EXPECT_FALSE(exists(packFolder(after) + u"/model.onnx"));
    // This marker has to survive the cleanup, because it is what points to the version folder.
    EXPECT_TRUE(exists(packFolder(after) + u"/.release"));
    EXPECT_EQ(readBytes(store->pathOf(u"model.onnx"_qs, after)), content);
}

TEST_F(StoreDownload, AStopEndsTheTransferAndKeepsTheStagedBytesForTheNextAttempt)
{
    const SpeechModelSpec pack = onePack();
    // Set by the script and read by the stop condition below, both through references, so it must
    // outlive the install() call. It hides the helper served() in this test.
    bool served = false;
    server.script([&served](const Request &request, LoopbackServer &self) {
        served = true;
        return self.serve(request);
    });
    // The user pauses once the first range has arrived; a stop seen earlier,
    // while the answer is still on its way, would rightly keep nothing.
    const QString staged = modelPath(pack) + u".download";
    const TransferResult paused = install(pack, [&served, &staged] {
        // A new QFileInfo is built for each poll because an existing one may return a cached size.
        return served && QFileInfo(staged).size() >= 100;
    });
    ASSERT_FALSE(paused.ok());
    EXPECT_TRUE(paused.error().isCancelled());
    EXPECT_EQ(paused.error().text(), u"DownloadCancelled");
    EXPECT_EQ(readBytes(modelPath(pack) + u".download"), content.left(100));
    EXPECT_EQ(readBytes(packFolder(pack) + u"/.partial"), "2026-01-01");
    EXPECT_NEAR(*store->partialDownloadFraction(pack), 100.0 / 290.0, 1e-9);

    ASSERT_TRUE(install(pack).ok());
    // The list spans both attempts: 0 from the paused one, then 100, 200 and the tokens' 0, so
    // nothing was fetched twice.
    EXPECT_THAT(rangeStarts(), ElementsAre(0, 100, 200, 0));
    EXPECT_EQ(readBytes(modelPath(pack)), content);
}

TEST_F(StoreDownload, AFullDiskFailsTheTransferAsASpaceFailure)
{
    const SpeechModelSpec pack = onePack();
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        // The fault hits appends alone; returning nullopt lets the other operations through, so
        // the failure comes when received bytes are added to the staging file.
        if (operation == u"append")
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, StoreFailure::Kind::file);
    EXPECT_EQ(ofTransfer(result.error()), ModelFailureKind::space);
}

TEST_F(StoreDownload, AFailedReleaseMakesTheStoreTryTheNextListedOne)
{
    // Listed first and therefore tried first, but its address has no file behind it. The store
    // moves on to the second release instead of reporting that failure.
    const ModelRelease broken{.version = u"2026-02-01"_qs,
                              .files = {RemoteModelFile{.name = u"model.onnx"_qs,
                                                        .url = server.urlOf(u"/missing"_qs),
                                                        .bytes = 250}}};
    const ModelRelease working{.version = u"2026-01-01"_qs,
                               .files = {served(u"2026-01-01"_qs, u"model.onnx"_qs, content)}};
    const SpeechModelSpec pack = testPack(u"pack"_qs, {broken, working});
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(store->installedVersion(pack), u"2026-01-01");
    EXPECT_EQ(readBytes(modelPath(pack)), content);

    const TransferResult none = install(testPack(u"empty"_qs, {}));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, u"empty lists no releases");
}

TEST_F(StoreDownload, ABuiltInPackWithPlaceholderSourcesIsRefusedWithoutARequest)
{
    // Though the error kind is state, as for a size failure, ofTransfer() reports it as a server
    // problem. The refusal comes before the network is used, so the request list stays empty.
    const SpeechModelSpec pack = *SpeechModelCatalog::lightFor(u"tr"_qs);
    const TransferResult result = install(pack);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, StoreFailure::Kind::state);
    EXPECT_EQ(result.error().message, u"encoder.int8.onnx has no published download yet");
    EXPECT_EQ(ofTransfer(result.error()), ModelFailureKind::server);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StoreDownload, DigestsAreComputedOffTheEventLoop)
{
    const QString path = base.filePath(u"f.bin"_qs);
    writeBytes(path, content);
    auto hashing = store->hashOffUi(path);
    const auto digest = drive(hashing, *clock);
    ASSERT_TRUE(digest.ok());
    EXPECT_EQ(digest->sha256, sha256Of(content));
    EXPECT_FALSE(digest->workerName.isEmpty());
    auto missing = store->hashOffUi(base.filePath(u"none"_qs));
    EXPECT_TRUE(drive(missing, *clock).error().isMissing());
}

} // namespace
} // namespace kestrovale::testing

namespace kestrovale::testing {
namespace {

// Stopped after the last piece arrived, a transfer resumes with nothing left
// to ask for; the server says so with 416, which must complete the file,
// not fail it again on every attempt.
TEST_F(StoreDownload, AStagingFileThatHoldsTheWholeFileCompletesOnTheNextAttempt)
{
    const SpeechModelSpec pack = onePack();
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    writeBytes(modelPath(pack) + u".download", content);
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    // Bytes 0-249 are staged, so the next offset is 250, one past the last byte; the range is
    // still asked for rather than the file being taken as complete.
    EXPECT_EQ(server.requests().first().rangeStart, 250);
}

TEST_F(StoreDownload, ARangeTheServerCannotSatisfyRestartsTheFile)
{
    const SpeechModelSpec pack = onePack();
    ASSERT_TRUE(QDir().mkpath(packFolder(pack)));
    writeBytes(packFolder(pack) + u"/.partial", "2026-01-01");
    // 260 bytes lie under the loose ceiling of a pack without exactBytes, so they survive until
    // the server refuses the range from 260. Unlike a staged length of exactly 250, this one makes
    // the file start over: 0, 100, 200, then the tokens' 0.
    writeBytes(modelPath(pack) + u".download", patternBytes(260, 'w')); // longer than the file on the server
    ASSERT_TRUE(install(pack).ok());
    EXPECT_EQ(readBytes(modelPath(pack)), content);
    EXPECT_THAT(rangeStarts(), ElementsAre(260, 0, 100, 200, 0));
}

} // namespace
} // namespace kestrovale::testing
