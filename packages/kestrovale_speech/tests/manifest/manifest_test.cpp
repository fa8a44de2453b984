#include "manifest/manifest_fixture.h"

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

class ManifestTest : public ::testing::Test
{
protected:
    std::optional<ModelManifest> check(const QString &envelope, qint64 build = testBuild) const
    {
        return ModelManifest::parseAndVerify(envelope, manifestCatalog(), build, signer.trust());
    }

    std::optional<ModelManifest> checkPayload(const QString &payload, qint64 build = testBuild) const
    {
        return check(signer.envelope(payload), build);
    }

    ManifestSigner signer;
};

TEST_F(ManifestTest, ValidManifestBecomesTheOverlayOfItsPack)
{
    const QString payload = ctcPayload({{"releases", OrderedJson::array({ctcRelease()})}}, 7);
    const auto manifest = checkPayload(payload);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->sequence, 7);
    EXPECT_EQ(manifest->payload, payload);
    ASSERT_EQ(manifest->overlays.keys(), QStringList{u"ctc"_qs});
    const ModelRelease release = manifest->overlays.value(u"ctc"_qs).releases.first();
    EXPECT_EQ(release.files.first(), fileOf(u"model.onnx"_qs, 2000, '1'));
    EXPECT_EQ(release.family, SpeechModelFamily::nemoOfflineCtc);

    const auto effective = manifest->buildOverlay(manifestCatalog());
    ASSERT_EQ(effective.keys(), QStringList{u"ctc"_qs});
    const SpeechModelSpec &pack = effective[u"ctc"_qs];
    ASSERT_EQ(pack.releases.size(), 2);
    EXPECT_EQ(pack.latestVersion(), u"2025-06-01");
    EXPECT_EQ(pack.releases[1].version, u"2025-01-01");
    EXPECT_EQ(pack.residentMb, 120);
    EXPECT_EQ(pack.loadPeakMb, 200);
    EXPECT_EQ(pack.languages, QStringList{u"de"_qs}); // identity untouched
}

TEST_F(ManifestTest, UntrustedEnvelopesGiveNoManifest)
{
    const QString payload = ctcPayload({{"releases", OrderedJson::array({ctcRelease()})}});
    const QString sig = signer.sign(payload);
    const auto envelope = [](const QString &p, const QString &keyId, const QString &s) {
        return textOf(
            {{"payload", toJsonString(p)}, {"keyId", toJsonString(keyId)}, {"sig", toJsonString(s)}});
    };
    const auto signedPayload = [&](OrderedJson json) {
        const QString text = textOf(json);
        return envelope(text, u"k1"_qs, signer.sign(text));
    };
    OrderedJson schema2 = payloadJson(OrderedJson::object());
    schema2["schemaVersion"] = 2;
    OrderedJson sequence0 = payloadJson(OrderedJson::object(), 0);
    OrderedJson badDate = payloadJson(OrderedJson::object());
    badDate["publishedAt"] = "yesterday";
    OrderedJson packsList = payloadJson(OrderedJson::array());
    OrderedJson floatSequence = payloadJson(OrderedJson::object());
    floatSequence["sequence"] = 3.5;

    const struct {
        const char *why;
        QString envelope;
    } cases[] = {
        {"tampered payload", envelope(QString(payload).replace(u"2000"_qs, u"2001"_qs), u"k1"_qs, sig)},
        {"high s", envelope(payload, u"k1"_qs, ManifestSigner::withHighS(sig))},
        {"unknown key id", envelope(payload, u"k2"_qs, sig)},
        {"truncated signature", envelope(payload, u"k1"_qs, sig.left(84))},
        {"signature with a plus", envelope(payload, u"k1"_qs, u'+' + sig.mid(1))},
        {"other context line",
         envelope(payload, u"k1"_qs, signer.sign(payload, "kestrovale other thing ctx...\n"))},
        {"schema version 2", signedPayload(schema2)},
        {"sequence 0", signedPayload(sequence0)},
        {"sequence not an integer", signedPayload(floatSequence)},
        {"publishedAt not a date", signedPayload(badDate)},
        {"packs not an object", signedPayload(packsList)},
        {"payload not JSON", envelope(u"{nope"_qs, u"k1"_qs, signer.sign(u"{nope"_qs))},
        {"envelope not JSON", u"{\"payload\":"_qs},
        {"empty payload", envelope(QString(), u"k1"_qs, sig)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(check(c.envelope)) << c.why;
    EXPECT_TRUE(check(envelope(payload, u"k1"_qs, sig)));
    EXPECT_TRUE(check(envelope(payload, u"k1"_qs, sig + u"="_qs))) << "padding is optional";
    EXPECT_FALSE(ModelManifest::parseAndVerify(envelope(payload, u"k1"_qs, sig), manifestCatalog(), testBuild,
                                               ManifestTrust{.contextLine = ManifestSigner::testContextLine}))
        << "no keys";
}

TEST_F(ManifestTest, HighSIsRefusedWhereItsLowTwinVerifies)
{
    const QString payload = u"{}"_qs;
    const QString low = signer.sign(payload);
    EXPECT_TRUE(verifyEnvelopeSignature(payload, signer.publicKeyHex(), low,
                                        ManifestSigner::testContextLine));
    EXPECT_FALSE(verifyEnvelopeSignature(payload, signer.publicKeyHex(), ManifestSigner::withHighS(low),
                                         ManifestSigner::testContextLine));
    EXPECT_TRUE(verifyEnvelopeSignature(payload, signer.publicKeyHex().toUpper(), low,
                                        ManifestSigner::testContextLine));
    QString offCurve = signer.publicKeyHex();
    offCurve[129] = offCurve[129] == u'0' ? u'1' : u'0';
    EXPECT_FALSE(verifyEnvelopeSignature(payload, offCurve, low, ManifestSigner::testContextLine));
    EXPECT_FALSE(verifyEnvelopeSignature(payload, u"02"_qs + signer.publicKeyHex().mid(2), low,
                                         ManifestSigner::testContextLine));
    const QString zeros = QString::fromLatin1(QByteArray(64, '\0').toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_FALSE(verifyEnvelopeSignature(payload, signer.publicKeyHex(), zeros,
                                         ManifestSigner::testContextLine));
}

TEST_F(ManifestTest, ReleasesBreakingARuleAreSkippedWhole)
{
    using Edit = std::function<void(OrderedJson &)>;
    const auto fileAt = [](OrderedJson &release, int index) -> OrderedJson & {
        return release["files"][index];
    };
    const struct {
        const char *why;
        Edit edit;
    } cases[] = {
        {"file name ends in .tmp", [&](auto &r) { fileAt(r, 0)["name"] = "model.onnx.tmp"; }},
        {"tokens.txt twice", [&](auto &r) { fileAt(r, 0) = fileJson(u"tokens.txt"_qs, 10, '3'); }},
        {"no onnx file", [&](auto &r) { fileAt(r, 0)["name"] = "model.bin"; }},
        {"file name with ..", [&](auto &r) { fileAt(r, 0)["name"] = "a..onnx"; }},
        {"address not allowed", [&](auto &r) { fileAt(r, 0)["url"] = "https://example.com/model.onnx"; }},
        {"bytes 0", [&](auto &r) { fileAt(r, 0)["bytes"] = 0; }},
        {"bytes above 4 GiB", [&](auto &r) { fileAt(r, 0)["bytes"] = 4294967297LL; }},
        {"upper-case digest", [&](auto &r) { fileAt(r, 0)["sha256"] = toJsonString(digestOf('A')); }},
        {"no files", [&](auto &r) { r["files"] = OrderedJson::array(); }},
        {"wrong family", [&](auto &r) { r["family"] = "nemoTransducer"; }},
        {"unknown family", [&](auto &r) { r["family"] = "NemoOfflineCtc"; }},
        {"invalid version", [&](auto &r) { r["version"] = "2025-13-01"; }},
        {"no minAppBuild", [&](auto &r) { r.erase("minAppBuild"); }},
        {"maxAppBuild below minAppBuild",
         [&](auto &r) {
             r["minAppBuild"] = 100;
             r["maxAppBuild"] = 90;
         }},
        {"minAppBuild above the build", [&](auto &r) { r["minAppBuild"] = testBuild + 1; }},
        {"maxAppBuild below the build", [&](auto &r) { r["maxAppBuild"] = testBuild - 1; }},
        {"residentMb 15", [&](auto &r) { r["residentMb"] = 15; }},
        {"loadPeakMb below residentMb", [&](auto &r) { r["loadPeakMb"] = 119; }},
        {"loadPeakMb above 16384", [&](auto &r) { r["loadPeakMb"] = 16385; }},
        {"superseded not a boolean", [&](auto &r) { r["superseded"] = "yes"; }},
        {"catalog version, other digest",
         [&](auto &r) {
             r["version"] = "2025-01-01";
             r["files"] = OrderedJson::array({fileJson(u"model.onnx"_qs, 1000, 'a'),
                                              fileJson(u"tokens.txt"_qs, 10, 'c')});
         }},
    };
    for (const auto &c : cases) {
        OrderedJson release = ctcRelease();
        c.edit(release);
        const auto manifest = checkPayload(ctcPayload({{"releases", OrderedJson::array({release})}}));
        ASSERT_TRUE(manifest) << c.why;
        EXPECT_TRUE(manifest->overlays.isEmpty()) << c.why;
    }

    // Within the window, and a catalog version repeated with its very files.
    const Edit accepted[] = {
        [](auto &r) {
            r["minAppBuild"] = testBuild;
            r["maxAppBuild"] = testBuild;
        },
        [](auto &r) {
            r.erase("residentMb");
            r["loadPeakMb"] = 16;
        },
        [](auto &r) {
            r["version"] = "2025-01-01";
            r["files"] = OrderedJson::array({fileJson(u"tokens.txt"_qs, 10, 'b'),
                                             fileJson(u"model.onnx"_qs, 1000, 'a')});
        },
    };
    for (const auto &edit : accepted) {
        OrderedJson release = ctcRelease();
        edit(release);
        const auto manifest = checkPayload(ctcPayload({{"releases", OrderedJson::array({release})}}));
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->overlays.size(), 1);
    }
}

TEST_F(ManifestTest, TransducerNeedsEveryRoleAndTheTokens)
{
    const auto transducerRelease = [](bool withTokens) {
        OrderedJson files = OrderedJson::array({fileJson(u"encoder.int8.onnx"_qs, 100, '1'),
                                                fileJson(u"decoder.onnx"_qs, 100, '2'),
                                                fileJson(u"joiner.onnx"_qs, 100, '3')});
        if (withTokens)
            files.push_back(fileJson(u"tokens.txt"_qs, 10, '4'));
        return OrderedJson{{"version", "2025-06-01"},
                           {"family", "nemoTransducer"},
                           {"minAppBuild", 0},
                           {"files", files}};
    };
    for (const bool withTokens : {false, true}) {
        const QString payload = textOf(payloadJson(
            {{"transducer", {{"releases", OrderedJson::array({transducerRelease(withTokens)})}}}}));
        const auto manifest = checkPayload(payload);
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->overlays.contains(u"transducer"_qs), withTokens);
    }
}

TEST_F(ManifestTest, EntriesOfTheWrongShapeAreDroppedWhole)
{
    const OrderedJson releases = OrderedJson::array({ctcRelease()});
    const struct {
        const char *why;
        OrderedJson packs;
    } cases[] = {
        {"supersede as a string", {{"ctc", {{"supersede", "2025-01-01"}, {"releases", releases}}}}},
        {"releases as an object", {{"ctc", {{"releases", {{"a", 1}}}}}}},
        {"entry not an object", {{"ctc", OrderedJson::array({1})}}},
        {"pack not in the catalog", {{"other", {{"releases", releases}}}}},
        {"only invalid supersede items", {{"ctc", {{"supersede", OrderedJson::array({1, "v1", nullptr})}}}}},
    };
    for (const auto &c : cases) {
        const auto manifest = checkPayload(textOf(payloadJson(c.packs)));
        ASSERT_TRUE(manifest) << c.why;
        EXPECT_TRUE(manifest->overlays.isEmpty()) << c.why;
    }
}

TEST_F(ManifestTest, FirstReleaseOfAVersionWins)
{
    OrderedJson second = ctcRelease();
    second["residentMb"] = 300;
    second["loadPeakMb"] = 300;
    const auto manifest = checkPayload(
        ctcPayload({{"releases", OrderedJson::array({ctcRelease(), second})}}));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->overlays[u"ctc"_qs].releases.size(), 1);
    EXPECT_EQ(manifest->overlays[u"ctc"_qs].releases.first().residentMb, 120);
}

TEST_F(ManifestTest, SupersedeRulesOfTheEffectivePack)
{
    const auto effectiveOf = [&](OrderedJson entry) {
        const auto manifest = checkPayload(ctcPayload(std::move(entry)));
        EXPECT_TRUE(manifest);
        return manifest ? manifest->buildOverlay(manifestCatalog()).value(u"ctc"_qs) : SpeechModelSpec{};
    };
    const auto versionsAndFlags = [](const SpeechModelSpec &pack) {
        QStringList out;
        for (const ModelRelease &release : pack.releases)
            out.append(release.version + (release.superseded ? u" superseded"_qs : QString()));
        return out;
    };

    // Superseding the only release leaves it current.
    EXPECT_EQ(versionsAndFlags(effectiveOf({{"supersede", OrderedJson::array({"2025-01-01"})}})),
              QStringList{u"2025-01-01"_qs});

    // A newer release makes the superseded one a listed leftover.
    EXPECT_EQ(versionsAndFlags(effectiveOf({{"supersede", OrderedJson::array({"2025-01-01"})},
                                            {"releases", OrderedJson::array({ctcRelease()})}})),
              (QStringList{u"2025-06-01"_qs, u"2025-01-01 superseded"_qs}));

    // A superseded newest release yields to the older one, which moves to the front.
    OrderedJson withdrawn = ctcRelease();
    withdrawn["superseded"] = true;
    EXPECT_EQ(versionsAndFlags(effectiveOf({{"releases", OrderedJson::array({withdrawn})}})),
              (QStringList{u"2025-01-01"_qs, u"2025-06-01 superseded"_qs}));

    // Every release superseded: the newest is current after all.
    OrderedJson catalogWithdrawn = ctcRelease(u"2025-01-01"_qs);
    catalogWithdrawn["superseded"] = true;
    catalogWithdrawn["files"] = OrderedJson::array({fileJson(u"model.onnx"_qs, 1000, 'a'),
                                                    fileJson(u"tokens.txt"_qs, 10, 'b')});
    EXPECT_EQ(
        versionsAndFlags(effectiveOf({{"releases", OrderedJson::array({withdrawn, catalogWithdrawn})}})),
        (QStringList{u"2025-06-01"_qs, u"2025-01-01 superseded"_qs}));

    // A supersede of a version newer than the current release changes nothing.
    OrderedJson older = ctcRelease(u"2024-06-01"_qs);
    EXPECT_EQ(versionsAndFlags(effectiveOf({{"supersede", OrderedJson::array({"2025-06-01"})},
                                            {"releases", OrderedJson::array({older})}})),
              (QStringList{u"2025-01-01"_qs, u"2024-06-01"_qs}));
}

} // namespace
} // namespace kestrovale::testing
