#include "kestrovale/speech/testing/store_test_fixture.h"
#include "test_certificate.h"

#include <gmock/gmock.h>

namespace kestrovale::testing {
namespace {

using Answer = LoopbackServer::Answer;
using Request = LoopbackServer::Request;

/// Redirects between https addresses on loopback, with the certificate
/// verified against a test authority.
class StoreRedirects : public StoreFixture
{
protected:
    LoopbackServer secure{TestCertificate::loopback().server};
    const QByteArray content = patternBytes(250);

    void SetUp() override
    {
        store = makeStore({.tls = TestCertificate::loopback().client, .rangeChunkBytes = 1000});
        secure.setFile("/final/model.onnx", content);
    }

    SpeechModelSpec packAt(const QString &url)
    {
        return testPack(u"pack"_qs,
                        {ModelRelease{.version = u"2026-01-01"_qs,
                                      .files = {RemoteModelFile{.name = u"model.onnx"_qs,
                                                                .url = url,
                                                                .bytes = content.size(),
                                                                .sha256 = sha256Of(content)}}}});
    }

    /// Hops 1 to `count` answer with a redirect to the next; the last leads to the file.
    void chain(int count)
    {
        for (int hop = 1; hop <= count; ++hop) {
            const QByteArray next = hop == count ? QByteArray("/final/model.onnx")
                                                 : "/hop" + QByteArray::number(hop + 1);
            secure.script([next](const Request &, LoopbackServer &) {
                return Answer{.status = 302, .headers = {{"Location", next}}};
            });
        }
    }

    TransferResult installFrom(const QString &url)
    {
        return run(store->ensureInstalled(packAt(url), {}, [] { return false; }));
    }
};

TEST_F(StoreRedirects, FollowsFiveHttpsRedirectsKeepingTheRange)
{
    chain(5);
    const TransferResult result = installFrom(secure.urlOf(u"/hop1"_qs));
    ASSERT_TRUE(result.ok()) << result.error().text().toStdString();
    EXPECT_EQ(readBytes(packFolder(packAt({})) + u"/model.onnx"), content);
    ASSERT_EQ(secure.requests().size(), 6);
    for (const Request &request : secure.requests())
        EXPECT_EQ(request.headers.value("range"), "bytes=0-999");
    EXPECT_EQ(secure.requests().last().path, "/final/model.onnx");
}

TEST_F(StoreRedirects, RefusesTheSixthRedirectInARow)
{
    chain(6);
    const TransferResult result = installFrom(secure.urlOf(u"/hop1"_qs));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, u"HTTP 302: more than 5 redirects");
    EXPECT_EQ(secure.requests().size(), 6);
}

TEST_F(StoreRedirects, AnHttpsRedirectToAPlainAddressIsRefused)
{
    const QByteArray plain = server.urlOf(u"/final/model.onnx"_qs).toUtf8();
    server.setFile("/final/model.onnx", content);
    secure.script([plain](const Request &, LoopbackServer &) {
        return Answer{.status = 307, .headers = {{"Location", plain}}};
    });
    const TransferResult result = installFrom(secure.urlOf(u"/hop1"_qs));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, u"HTTP 307: redirect to a non-https address refused");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StoreRedirects, AServerWhoseCertificateIsNotTrustedIsNeverRead)
{
    // The system's authorities do not know the test certificate.
    store = makeStore({.rangeChunkBytes = 1000});
    const TransferResult result = installFrom(secure.urlOf(u"/final/model.onnx"_qs));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(), u"DownloadFailed: network-interrupted");
    EXPECT_TRUE(secure.requests().isEmpty());
}

} // namespace
} // namespace kestrovale::testing
