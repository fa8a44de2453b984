/*
 * Checks the requests the Drive client sends and how it reads the answers, against a loopback
 * server that records each request. Most tests install a handler, run one operation through
 * `finish`, then compare the result and the recorded requests. Waits between attempts run on a
 * virtual clock, so they are measured exactly and take no real time. Two parameterised suites
 * build on the common fixture: one for the wait after a refusal, one for listings of the wrong
 * shape.
 */
#include "kestrovale/gdocs/testing/fake_google.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/gdocs/google_drive_api_client.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::finish;
using testing::LoopbackHttpServer;

class GoogleDriveApiClientTest : public testing::TestFixture
{
protected:
    GoogleDriveApiClient client()
    {
        return GoogleDriveApiClient({.baseUrl = server.url(), .accessToken = u"token-1"_s, .timers = clock});
    }

    LoopbackHttpServer server;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
};

TEST_F(GoogleDriveApiClientTest, SearchReadsEveryPageWithTheQueryInOrder)
{
    server.setHandler([](const LoopbackHttpServer::Request &request) {
        // Three pages are served: no token gives the first, "p2" an empty one that still names
        // "p3", and "p3" the last. An empty page must not end the listing; only a missing next
        // token does.
        const QString page = request.queryItem(u"pageToken"_s);
        if (page.isEmpty())
            return LoopbackHttpServer::json(
                200,
                "{\"files\":[{\"id\":\"a\",\"name\":\"A\",\"modifiedTime\":\"2026-03-01T10:00:00.5Z\"},7],"
                "\"nextPageToken\":\"p2\"}");
        if (page == u"p2")
            return LoopbackHttpServer::json(200, "{\"files\":[],\"nextPageToken\":\"p3\"}");
        return LoopbackHttpServer::json(200, "{\"files\":[{\"id\":\"b\"}]}");
    });
    auto drive = client();
    const auto found = finish(drive.searchDocs(u"  it's a\\b  "_s));
    ASSERT_TRUE(found && *found);
    // The bare 7 in the first page's list is not an object and is skipped without failing the
    // listing.
    ASSERT_EQ((*found)->size(), 2);
    EXPECT_EQ((*found)->at(0),
              (GoogleDocRef{.id = u"a"_s,
                            .name = u"A"_s,
                            .modifiedTime = *DateTime::parseIso(u"2026-03-01T10:00:00.500Z")}));
    // An entry with only an id is accepted; its name and time keep their defaults.
    EXPECT_EQ((*found)->at(1), (GoogleDocRef{.id = u"b"_s}));

    ASSERT_EQ(server.requests().size(), 3);
    const auto &first = server.requests().front();
    EXPECT_EQ(first.path, u"/drive/v3/files"_s);
    EXPECT_EQ(first.headers.value("authorization"), "Bearer token-1");
    // Compared as a list, so the order of the parameters counts as well, and a page token on the
    // first request would fail. The search text loses its outer blanks, its apostrophe gains a
    // backslash and its backslash is doubled: it's a\b is sent as it\'s a\\b.
    const QList<std::pair<QString, QString>> expected{
        {u"q"_s,
         u"mimeType='application/vnd.google-apps.document' and trashed=false and name contains 'it\\'s a\\\\b'"_s},
        {u"orderBy"_s, u"modifiedTime desc"_s},
        {u"pageSize"_s, u"50"_s},
        {u"fields"_s, u"nextPageToken,files(id,name,modifiedTime)"_s},
        {u"spaces"_s, u"drive"_s},
        {u"corpora"_s, u"allDrives"_s},
        {u"includeItemsFromAllDrives"_s, u"true"_s},
        {u"supportsAllDrives"_s, u"true"_s}};
    EXPECT_EQ(first.query.queryItems(QUrl::FullyDecoded), expected);
    // The token of the empty second page was followed.
    EXPECT_EQ(server.requests().at(2).queryItem(u"pageToken"_s), u"p3"_s);
}

TEST_F(GoogleDriveApiClientTest, BlankSearchListsEveryDocument)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        // An object without "files" is an empty listing, while a "files" of the wrong type is
        // malformed.
        return LoopbackHttpServer::json(200, "{}");
    });
    auto drive = client();
    const auto found = finish(drive.searchDocs(u" \t "_s));
    ASSERT_TRUE(found && *found);
    EXPECT_TRUE((*found)->isEmpty());
    // Text of only white space drops the name clause altogether instead of searching for an empty
    // name.
    EXPECT_EQ(server.requests().front().queryItem(u"q"_s),
              u"mimeType='application/vnd.google-apps.document' and trashed=false"_s);
}

struct RetryCase {
    const char *name;
    int status;
    // Sent as it stands, so it need not be a number.
    QByteArray retryAfter;
    // The virtual time expected to pass between the refusal and the second request.
    std::chrono::seconds wait;
};

class DriveRetryTest : public GoogleDriveApiClientTest, public ::testing::WithParamInterface<RetryCase>
{};

TEST_P(DriveRetryTest, WaitsOutTheLimitOnceAndSucceeds)
{
    const RetryCase &c = GetParam();
    server.setHandler([this, &c](const LoopbackHttpServer::Request &) {
        // Relies on the server recording a request before it calls the handler: the count is 1
        // during the first request, which is refused, and 2 during the retry.
        if (server.requests().size() == 1)
            return LoopbackHttpServer::Answer{.status = c.status, .headers = {{"Retry-After", c.retryAfter}}};
        return LoopbackHttpServer::json(200, "{\"id\":\"doc\",\"name\":\"Doc\"}");
    });
    auto drive = client();
    const qint64 start = clock->nowMicroseconds();
    const auto ref = finish(drive.docRef(u"doc"_s), clock.get());
    ASSERT_TRUE(ref && *ref);
    EXPECT_EQ((*ref)->name, u"Doc"_s);
    EXPECT_EQ(server.requests().size(), 2);
    // Nothing else moves the virtual clock, so the difference is the wait itself: "3" must give
    // exactly 3,000,000 microseconds.
    EXPECT_EQ(clock->nowMicroseconds() - start, std::chrono::microseconds(c.wait).count());
}

// A usable number of seconds is obeyed up to a ceiling, so "3" waits 3 s and "3600" only 10 s.
// Zero, a word or no value at all falls back to 1 s, so the retry never follows at once. A 403 is
// treated as a limit just like a 429.
INSTANTIATE_TEST_SUITE_P(Limits, DriveRetryTest,
                         ::testing::Values(RetryCase{"TooManyRequests", 429, "3", std::chrono::seconds(3)},
                                           RetryCase{"Forbidden", 403, "", std::chrono::seconds(1)},
                                           RetryCase{"NotANumber", 429, "soon", std::chrono::seconds(1)},
                                           RetryCase{"TooLong", 429, "3600", std::chrono::seconds(10)},
                                           RetryCase{"Zero", 429, "0", std::chrono::seconds(1)}),
                         [](const ::testing::TestParamInfo<RetryCase> &row) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores, and each must be unique
                             // within the suite.
                             return std::string(row.param.name);
                         });

TEST_F(GoogleDriveApiClientTest, SecondRefusalIsFinal)
{
    // The answer's message repeats the access token on purpose: the error text below may hold the
    // status code and status word, but not the server's message.
    server.setHandler([](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::json(
            403, "{\"error\":{\"status\":\"PERMISSION_DENIED\",\"message\":\"token-1\"}}");
    });
    auto drive = client();
    const auto ref = finish(drive.docRef(u"doc"_s), clock.get());
    ASSERT_TRUE(ref);
    ASSERT_FALSE(*ref);
    // The first request and a single retry; a lasting refusal does not keep the client waiting
    // again.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(ref->error().kind, GdocsError::Kind::status);
    EXPECT_EQ(ref->error().statusCode, 403);
    EXPECT_EQ(ref->error().message, u"Drive answered 403: PERMISSION_DENIED"_s);
}

struct MalformedCase {
    const char *name;
    QByteArray body;
};

class DriveMalformedTest : public GoogleDriveApiClientTest,
                           public ::testing::WithParamInterface<MalformedCase>
{};

TEST_P(DriveMalformedTest, WrongShapesFailTheListing)
{
    const QByteArray body = GetParam().body;
    // The same body answers every request, whatever page is asked for; "SamePageAgain" depends on
    // that.
    server.setHandler([body](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::json(200, body);
    });
    auto drive = client();
    const auto found = finish(drive.searchDocs(QString()));
    ASSERT_TRUE(found);
    ASSERT_FALSE(*found);
    EXPECT_EQ(found->error().kind, GdocsError::Kind::malformed);
}

// One wrongly typed field fails the whole listing rather than dropping its entry. In
// "SamePageAgain" each page names "p" as the next one, so a client that just followed tokens would
// never finish; the repeated token has to be noticed.
INSTANTIATE_TEST_SUITE_P(
    Answers, DriveMalformedTest,
    ::testing::Values(MalformedCase{"NotJson", "<html>"}, MalformedCase{"Array", "[]"},
                      MalformedCase{"FilesNotAList", "{\"files\":{}}"},
                      MalformedCase{"IdNotText", "{\"files\":[{\"id\":1}]}"},
                      MalformedCase{"NameNotText", "{\"files\":[{\"name\":null}]}"},
                      MalformedCase{"TokenNotText", "{\"files\":[],\"nextPageToken\":2}"},
                      MalformedCase{"SamePageAgain", "{\"files\":[],\"nextPageToken\":\"p\"}"}),
    [](const ::testing::TestParamInfo<MalformedCase> &row) { return std::string(row.param.name); });

TEST_F(GoogleDriveApiClientTest, ContentIsTheMappedExport)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        // No charset named: Latin-1.
        return LoopbackHttpServer::Answer{.headers = {{"Content-Type", "text/plain"}},
                                          .body = "Caf\xe9\r\n\r\nline  "};
    });
    auto drive = client();
    const GoogleDocRef ref{.id = u"d-1_x"_s,
                           .name = u"Menu"_s,
                           .modifiedTime = *DateTime::parseIso(u"2026-01-01T00:00:00Z")};
    const auto content = finish(drive.docContent(ref));
    ASSERT_TRUE(content && *content);
    // Line ends of two characters become single ones and the blanks at the end go. Title and time
    // are taken from the reference, since the export carries text alone.
    EXPECT_EQ(**content,
              (GoogleDocContent{.id = u"d-1_x"_s,
                                .title = u"Menu"_s,
                                .text = u"Caf\u00e9\n\nline"_s,
                                .modifiedTime = ref.modifiedTime}));
    EXPECT_EQ(server.requests().front().path, u"/drive/v3/files/d-1_x/export"_s);
    EXPECT_EQ(server.requests().front().queryItem(u"mimeType"_s), u"text/plain"_s);
}

TEST_F(GoogleDriveApiClientTest, ContentInTheNamedCharset)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        // The bytes C3 A9 are one é in UTF-8; read as Latin-1 they would become two characters.
        return LoopbackHttpServer::Answer{.headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                                          .body = "Caf\xc3\xa9"};
    });
    auto drive = client();
    const auto content = finish(drive.docContent(GoogleDocRef{.id = u"d"_s}));
    ASSERT_TRUE(content && *content);
    EXPECT_EQ((*content)->text, u"Caf\u00e9"_s);
}

// An id that is not Drive's could point the request, and its bearer token,
// at another path of the server.
TEST_F(GoogleDriveApiClientTest, RefusesIdsOutsideDrivesAlphabetWithoutARequest)
{
    auto drive = client();
    for (const QString &id :
         {u"../../evil"_s, u"a/b"_s, u"a?x=1"_s, u"a#b"_s, u"%2e%2e"_s, u""_s, u"a b"_s}) {
        const auto ref = finish(drive.docRef(id));
        ASSERT_TRUE(ref);
        ASSERT_FALSE(*ref) << id.toStdString();
        EXPECT_EQ(ref->error().kind, GdocsError::Kind::badDocumentId);
        // A reference can be put together by hand, as here, so the content request must check the
        // id itself and not count on an earlier lookup.
        const auto content = finish(drive.docContent(GoogleDocRef{.id = id}));
        ASSERT_TRUE(content);
        EXPECT_FALSE(*content);
    }
    // The loop's errors alone could also come from a server's answer; the empty record shows that
    // the ids were refused before sending.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(GoogleDriveApiClient::isDocumentId(u"1AbC-d_9"_s));
}

TEST(DriveEscapeTest, DoublesBackslashesBeforeQuotingApostrophes)
{
    // a\'b becomes a\\\'b, with three backslashes. In the opposite order the backslash added for
    // the apostrophe would be doubled as well, giving four and leaving the apostrophe unescaped,
    // which would end the quoted text early.
    EXPECT_EQ(GoogleDriveApiClient::escape(u"a\\'b"_s), u"a\\\\\\'b"_s);
}

} // namespace
} // namespace kestrovale
