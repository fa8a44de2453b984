/*
 * Checks that linked files become editable text and are written back without losing a byte. The
 * first tests take the content hash and the decoding alone; the rest drive a LinkedFileGateway,
 * mostly over a fake platform that keeps files in memory, with a virtual clock deciding when a
 * time limit passes. A fetch gives the content, a content hash and a link updated by the read. A
 * write takes that link and hash back, so the fetch comes first: the link carries the mark and
 * line ends, and the hash shows whether the file changed in between.
 */
#include "kestrovale/files/testing/fake_linked_file_access.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/domain/source_projection.h"
#include "kestrovale/files/file_script_source.h"
#include "kestrovale/files/linked_file_text.h"
#include "task_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kestrovale::testing::awaitTask;
using kestrovale::testing::FakeLinkedFileAccess;
using kestrovale::testing::keepResult;
using kestrovale::testing::VirtualClock;
using kestrovale::testing::waitUntil;

namespace {

// After the colon stands the 64-bit hash in hex, read as a signed number: a set top bit gives a
// minus sign and the magnitude. 0x10 stays 10, while 0x8000000000000000 is the lowest signed
// value, whose magnitude does not fit a signed 64-bit integer.
TEST(LinkedFileContentHash, IsTheByteCountAndTheSignedHash)
{
    EXPECT_EQ(linkedFileContentHash(0, linkedFileBytesHash("")), u"0:-340d631b7bdddcdb");
    EXPECT_EQ(linkedFileContentHash(3, linkedFileBytesHash("abc")), u"3:-18e05de6fabea8b5");
    EXPECT_EQ(linkedFileContentHash(2, 0x10), u"2:10");
    EXPECT_EQ(linkedFileContentHash(1, 0x8000000000000000ULL), u"1:-8000000000000000");
}

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    std::optional<LinkedFileText> expected;
};

TEST(LinkedFileText, DecodesAndEncodesBackToTheSameBytes)
{
    // Line ends are folded to LF when every LF has a CR before it; one flag cannot say which lines
    // had one, so the mixed row keeps its CR in the text. Folding takes one CR from each pair: A
    // CR CR LF B becomes A CR LF B, and encoding puts that CR back. Likewise one mark comes off
    // the front and a second stays as U+FEFF. Invalid UTF-8 is refused, since replacement
    // characters could not be turned back into the bytes.
    const DecodeCase cases[] = {
        {"bom and crlf", "\xEF\xBB\xBFOne\r\nTwo\r\n", LinkedFileText{u"One\nTwo\n"_s, true, true}},
        {"plain lf", "One\nTwo", LinkedFileText{u"One\nTwo"_s, false, false}},
        {"mixed line ends keep their cr", "One\r\nTwo\nThree",
         LinkedFileText{u"One\r\nTwo\nThree"_s, false, false}},
        {"a lone cr before a pair", "A\r\r\nB", LinkedFileText{u"A\r\nB"_s, false, true}},
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBFHi", LinkedFileText{u"\uFEFFHi"_s, true, false}},
        {"a mark alone", "\xEF\xBB\xBF", LinkedFileText{QString(), true, false}},
        {"two bytes of a mark are text", "\xEF\xBB", std::nullopt},
        {"a truncated tail", "caf\xC3", std::nullopt},
        {"windows-1252", "caf\xE9", std::nullopt},
        {"empty", "", LinkedFileText{QString(), false, false}},
    };
    for (const DecodeCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto decoded = LinkedFileText::decode(row.bytes);
        ASSERT_EQ(decoded.has_value(), row.expected.has_value());
        if (!decoded)
            continue;
        EXPECT_EQ(*decoded, *row.expected);
        EXPECT_EQ(LinkedFileText::encode(decoded->text, decoded->bom, decoded->crlf), row.bytes);
    }
}

class LinkedFileGatewayTest : public kestrovale::testing::TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLinkedFileAccess access;
    int pdfReads = 0;
    // Declared last because members are initialised in declaration order and this initialiser uses
    // clock and access. The PDF reader captures this to count its calls, which shows whether a
    // document was read again.
    LinkedFileGateway gateway{
        access, [] { return QList<LinkedFileRef>(); },
        LinkedFileGatewaySettings{.files = {},
                                  .timers = clock,
                                  .pdf = [this](QByteArray) -> QCoro::Task<std::optional<QString>> {
                                      ++pdfReads;
                                      co_return u"Pdf words"_s;
                                  }}};

    static LinkedFileRef linkTo(const QString &name, bool writable = true)
    {
        return LinkedFileRef{.id = u"r1"_s,
                             .displayName = name,
                             .location = u"/files/"_s + name,
                             .kind = LinkedFileKind::bookmark,
                             .writable = writable};
    }
    // Here writable is what a read reports about the file, with nullopt for a read that cannot
    // tell. The link's own claim is set in linkTo and may differ.
    void plant(const LinkedFileRef &ref, QByteArray bytes, std::optional<bool> writable = true)
    {
        access.files.insert(ref.location, FakeLinkedFileAccess::File{std::move(bytes), writable});
    }
    LinkedFileFetch fetch(const LinkedFileRef &ref) { return awaitTask(gateway.fetch(ref)); }
    LinkedFileWrite write(const LinkedFileRef &ref, const QString &text,
                          std::optional<QString> expected = std::nullopt)
    {
        return awaitTask(gateway.write(ref, text, expected));
    }
};

TEST_F(LinkedFileGatewayTest, AMarkedCrLfTextFileIsEditableAndWritesBackItsOwnBytes)
{
    const QByteArray bytes = "\xEF\xBB\xBF# Plan\r\nSay **hello**.\r\n";
    const LinkedFileRef ref = linkTo(u"plan.md"_s);
    plant(ref, bytes);
    const LinkedFileFetch fetched = fetch(ref);
    ASSERT_TRUE(fetched.content);
    EXPECT_FALSE(fetched.error);
    EXPECT_EQ(fetched.content->sourceText, u"# Plan\nSay **hello**.\n"_s);
    EXPECT_EQ(fetched.content->sourceFormat, SourceTextFormat::markdown);
    EXPECT_EQ(fetched.content->text,
              SourceProjection::of(*fetched.content->sourceText, SourceTextFormat::markdown).text());
    EXPECT_EQ(fetched.content->title, u"plan");
    EXPECT_FALSE(fetched.content->hasUnsupportedContent);
    EXPECT_TRUE(fetched.ref.bom);
    EXPECT_TRUE(fetched.ref.crlf);
    EXPECT_EQ(fetched.contentHash, linkedFileContentHash(bytes.size(), linkedFileBytesHash(bytes)));

    // Written through fetched.ref and not ref: the text has lost its mark and CRs, and the
    // returned link tells the gateway to put them back. With them the bytes, and so the hash, come
    // out the same.
    const LinkedFileWrite written = write(fetched.ref, *fetched.content->sourceText);
    ASSERT_FALSE(written.error);
    EXPECT_EQ(access.files[ref.location].bytes, bytes);
    EXPECT_EQ(written.contentHash, fetched.contentHash);
}

TEST_F(LinkedFileGatewayTest, TextThatIsNotEditableGoesToTheExtractor)
{
    struct Row {
        const char *name;
        QString fileName;
        QByteArray bytes;
        bool writable;
    };
    // Each row misses a different condition for editing: valid UTF-8, a limited length, permission
    // to write. The last row would decode well with both flags set, yet the link keeps them false,
    // since they serve a write that cannot happen. All three still give words to read.
    const Row rows[] = {
        {"windows-1252", u"notes.txt"_s, "caf\xE9 au lait", true},
        {"too long to edit", u"long.md"_s, QByteArray(600'000, 'a'), true},
        {"kept read-only", u"locked.txt"_s, "\xEF\xBB\xBFLine\r\n", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LinkedFileRef ref = linkTo(row.fileName, row.writable);
        plant(ref, row.bytes, row.writable);
        const LinkedFileFetch fetched = fetch(ref);
        ASSERT_TRUE(fetched.content);
        EXPECT_FALSE(fetched.content->sourceText);
        EXPECT_FALSE(fetched.content->sourceFormat);
        EXPECT_FALSE(fetched.ref.bom);
        EXPECT_FALSE(fetched.ref.crlf);
        EXPECT_FALSE(fetched.content->text.isEmpty());
    }
}

TEST_F(LinkedFileGatewayTest, TheLongestEditableTextIsThreeBytesAUnitAfterItsMark)
{
    // U+20AC is one UTF-16 unit and three UTF-8 bytes, the most a unit can need, as a surrogate
    // pair takes four bytes for two units. The longest editable file thus has 3 + 3 *
    // editableTextUnits bytes, and one more sign ends editing.
    const QByteArray euro = "\xE2\x82\xAC";
    const QByteArray longest = "\xEF\xBB\xBF" + euro.repeated(LinkedFileGateway::editableTextUnits);
    const std::pair<QByteArray, bool> rows[] = {{longest, true}, {longest + euro, false}};
    for (const auto &[bytes, editable] : rows) {
        SCOPED_TRACE(bytes.size());
        const LinkedFileRef ref = linkTo(u"long.txt"_s);
        plant(ref, bytes);
        const LinkedFileFetch fetched = fetch(ref);
        ASSERT_TRUE(fetched.content);
        EXPECT_EQ(fetched.content->sourceText.has_value(), editable);
        EXPECT_EQ(fetched.ref.bom, editable);
    }
}

TEST_F(LinkedFileGatewayTest, AReadOnlyLinkIsNeverWritten)
{
    // Three separate grounds for refusal: the link is not writable, a docx has no plain source
    // text, and the link is a path. The files themselves are planted as writable, so it is the
    // link that decides.
    const LinkedFileRef rows[] = {
        linkTo(u"locked.txt"_s, false),
        linkTo(u"report.docx"_s, true),
        linkTo(u"plan.txt"_s).copyWith({.kind = LinkedFileKind::path}),
    };
    for (const LinkedFileRef &ref : rows) {
        SCOPED_TRACE(ref.displayName.toStdString());
        plant(ref, "before");
        EXPECT_EQ(write(ref, u"after"_s).error, LinkedFileError::readOnly);
        EXPECT_EQ(access.files[ref.location].bytes, "before");
    }
    EXPECT_EQ(access.writes, 0);
}

TEST_F(LinkedFileGatewayTest, AnUnchangedFileIsNotReadAsADocumentAgain)
{
    const LinkedFileRef ref = linkTo(u"talk.pdf"_s);
    plant(ref, "%PDF-1.7 ...");
    const LinkedFileFetch first = fetch(ref);
    access.files[ref.location].modifiedMs = 9'000;
    const LinkedFileFetch second = fetch(ref);
    ASSERT_TRUE(first.content && second.content);
    EXPECT_EQ(pdfReads, 1);
    EXPECT_EQ(second.content->text, first.content->text);
    EXPECT_EQ(second.content->lastModified, DateTime::fromMillisecondsSinceEpoch(9'000, true));
    EXPECT_EQ(*second.content, first.content->withLastModified(second.content->lastModified));

    // The date stays at 9'000, so the changed bytes alone must bring about the second reading.
    access.files[ref.location].bytes = "%PDF-1.7 changed";
    fetch(ref);
    EXPECT_EQ(pdfReads, 2);
}

TEST_F(LinkedFileGatewayTest, TheReadTeachesTheLinkItsWritabilityAndProvider)
{
    // The link starts out wrong on both points, read-only and local. The text comes back editable
    // from this same fetch, so what the read reports has to be applied before the gateway decides
    // about editing.
    LinkedFileRef ref = linkTo(u"plan.txt"_s, false);
    ref.provider = LinkedFileProvider::local;
    access.files.insert(ref.location, FakeLinkedFileAccess::File{"Hello", true, LinkedFileProvider::dropbox});
    const LinkedFileFetch fetched = fetch(ref);
    EXPECT_TRUE(fetched.ref.writable);
    EXPECT_EQ(fetched.ref.provider, LinkedFileProvider::dropbox);
    ASSERT_TRUE(fetched.content);
    EXPECT_EQ(fetched.content->sourceText, u"Hello"_s);

    // A read that cannot tell keeps what the link says.
    access.files[ref.location].writable = std::nullopt;
    EXPECT_TRUE(fetch(fetched.ref).ref.writable);
}

TEST_F(LinkedFileGatewayTest, FailuresComeBackAsValuesWithTheLinkAsPassed)
{
    const LinkedFileRef ref = linkTo(u"plan.txt"_s);
    const std::pair<LinkedFileError, LinkedFileError> rows[] = {
        {LinkedFileError::gone, LinkedFileError::gone},
        {LinkedFileError::denied, LinkedFileError::denied},
        {LinkedFileError::timeout, LinkedFileError::timeout},
    };
    for (const auto &[failure, expected] : rows) {
        access.readFailures.insert(ref.location, failure);
        const LinkedFileFetch fetched = fetch(ref);
        EXPECT_EQ(fetched.error, expected);
        EXPECT_FALSE(fetched.content);
        EXPECT_FALSE(fetched.contentHash);
        EXPECT_EQ(fetched.ref, ref);
    }
    // The failure from the last row has to go first, or it would answer in place of the planted
    // file, which is one byte over the read limit.
    access.readFailures.clear();
    plant(ref, QByteArray(LinkedFileGateway::readLimitBytes + 1, 'a'));
    EXPECT_EQ(fetch(ref).error, LinkedFileError::unavailable);
}

/// A platform that never answers: only the gateway's own limit ends a read.
class SilentAccess final : public LinkedFileAccess
{
public:
    QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString) override
    {
        co_await gate();
        co_return LinkedFileException{LinkedFileError::unavailable, std::nullopt};
    }
    QCoro::Task<LinkedFileResult<DateTime>> write(QString, QByteArray) override
    {
        co_await gate();
        co_return LinkedFileException{LinkedFileError::unavailable, std::nullopt};
    }
    void release()
    {
        // The list is emptied before anything is resumed: a handle must not be resumed twice, and
        // a coroutine that waits again while running adds to the fresh list, not to the one being
        // walked.
        for (const auto waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

private:
    struct Gate {
        SilentAccess *access;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { access->m_waiters.push_back(waiting); }
        void await_resume() const noexcept {}
    };
    Gate gate() { return Gate{this}; }
    std::vector<std::coroutine_handle<>> m_waiters;
};

TEST_F(LinkedFileGatewayTest, APlatformThatNeverAnswersTimesOutAfterTwentyFiveSeconds)
{
    SilentAccess silent;
    LinkedFileGateway slow(silent, {}, LinkedFileGatewaySettings{.files = {}, .timers = clock, .pdf = {}});
    auto fetched = std::make_shared<std::optional<LinkedFileFetch>>();
    auto written = std::make_shared<std::optional<LinkedFileWrite>>();
    keepResult(slow.fetch(linkTo(u"plan.txt"_s)), fetched);
    keepResult(slow.write(linkTo(u"plan.txt"_s), u"x"_s), written);
    // One millisecond short of the limit the fetch must still be open; the next one makes 25'000
    // ms and ends both calls.
    clock->advance(24'999ms);
    EXPECT_FALSE(fetched->has_value());
    clock->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return fetched->has_value() && written->has_value(); }));
    EXPECT_EQ((*fetched)->error, LinkedFileError::timeout);
    EXPECT_EQ((*written)->error, LinkedFileError::timeout);
    // Lets the parked coroutines run to their end while silent still exists, instead of leaving
    // them suspended.
    silent.release(); // the late answers go nowhere
}

TEST_F(LinkedFileGatewayTest, AWriteOverAnOutsideChangeIsRefused)
{
    const LinkedFileRef ref = linkTo(u"plan.txt"_s);
    plant(ref, "first");
    const LinkedFileFetch fetched = fetch(ref);
    access.files[ref.location].bytes = "changed by another program";
    const LinkedFileWrite refused = write(fetched.ref, u"my edit"_s, fetched.contentHash);
    EXPECT_TRUE(refused.conflict);
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(access.files[ref.location].bytes, "changed by another program");

    // With the first bytes back the same hash fits again: the check goes by what the file holds
    // now, not by the earlier refusal.
    access.files[ref.location].bytes = "first";
    const LinkedFileWrite accepted = write(fetched.ref, u"my edit"_s, fetched.contentHash);
    EXPECT_FALSE(accepted.error);
    EXPECT_FALSE(accepted.conflict);
    EXPECT_EQ(access.files[ref.location].bytes, "my edit");
    EXPECT_EQ(accepted.contentHash, linkedFileContentHash(7, linkedFileBytesHash("my edit")));
}

TEST_F(LinkedFileGatewayTest, AWriteThatLandedAfterItsTimeLimitIsNoConflictWhenTriedAgain)
{
    const LinkedFileRef ref = linkTo(u"plan.txt"_s);
    plant(ref, "first");
    const LinkedFileFetch fetched = fetch(ref);
    const auto late = InlineOneShot<bool>::make();
    // Holds the platform write open until late is completed. The captured pointer lives in the
    // lambda object, not in the coroutine's frame, so whileWriting must not be replaced while a
    // write waits here.
    access.whileWriting = [late]() -> QCoro::Task<> {
        auto waiting = late->wait();
        co_await waiting;
    };
    auto timedOut = std::make_shared<std::optional<LinkedFileWrite>>();
    keepResult(gateway.write(fetched.ref, u"my edit"_s, fetched.contentHash), timedOut);
    clock->advance(25'000ms);
    ASSERT_TRUE(waitUntil([&] { return timedOut->has_value(); }));
    EXPECT_EQ((*timedOut)->error, LinkedFileError::timeout);
    late->complete(true);
    ASSERT_EQ(access.files[ref.location].bytes, "my edit") << "the write landed after all";

    // The expected hash is still that of "first", which the file no longer matches. The retry
    // succeeds because the file already holds exactly the bytes to be written, so the platform is
    // not asked to write a second time.
    const LinkedFileWrite retried = write(fetched.ref, u"my edit"_s, fetched.contentHash);
    EXPECT_FALSE(retried.conflict);
    EXPECT_FALSE(retried.error);
    EXPECT_EQ(retried.contentHash, linkedFileContentHash(7, linkedFileBytesHash("my edit")));
    EXPECT_EQ(access.writes, 1) << "the file holds the text already";

    const LinkedFileWrite other = write(fetched.ref, u"another edit"_s, fetched.contentHash);
    EXPECT_TRUE(other.conflict) << "different text over a changed file is still refused";
}

TEST_F(LinkedFileGatewayTest, APathLinkIsReadFromTheDiskAndNeverTaughtAnything)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"plan.txt"_s);
    {
        // The inner scope closes the file, which flushes the bytes to disk before the gateway
        // reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Hello\r\nthere");
    }
    const LinkedFileRef ref{.id = u"p"_s, .displayName = u"plan.txt"_s, .location = path};
    const LinkedFileFetch fetched = fetch(ref);
    ASSERT_TRUE(fetched.content);
    // The file has a CR LF line end, yet the link comes back equal: such facts serve a write,
    // which a path link does not get.
    EXPECT_EQ(fetched.ref, ref);
    EXPECT_FALSE(fetched.content->sourceText) << "a path link is never written, so it is not edited";
    EXPECT_EQ(access.reads, 0);
    EXPECT_EQ(fetch(ref.copyWith({.location = folder.filePath(u"gone.txt"_s)})).error, LinkedFileError::gone);
}

} // namespace
