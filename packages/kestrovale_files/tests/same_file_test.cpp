#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/files/same_file.h"
#include "task_support.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::awaitTask;
using kestrovale::testing::VirtualClock;

namespace {

/// Answers from a table; a location marked slow waits until `releaseSlow`.
class TableIdentifier final : public LinkedFileIdentifier
{
public:
    QHash<QString, std::optional<QString>> answers;
    QStringList asked;
    QStringList slow;

    QCoro::Task<std::optional<QString>> identify(QString location) override
    {
        asked.append(location);
        if (slow.contains(location)) {
            auto waiting = m_release->wait();
            co_await waiting;
        }
        co_return answers.value(location);
    }
    void releaseSlow() { m_release->complete(true); }

private:
    std::shared_ptr<InlineOneShot<bool>> m_release = InlineOneShot<bool>::make();
};

LinkedFileRef bookmark(const char *id, const char *location, const char *name = "Plan.txt",
                       std::optional<QString> resolved = std::nullopt)
{
    return LinkedFileRef{.id = QString::fromUtf8(id),
                         .displayName = QString::fromUtf8(name),
                         .location = QString::fromUtf8(location),
                         .kind = LinkedFileKind::bookmark,
                         .resolvedName = resolved};
}

class SameFileTest : public kestrovale::testing::TestFixture
{
protected:
    TableIdentifier service;
    VirtualClock clock;

    std::optional<LinkedFileRef> match(std::optional<QString> identity, QList<LinkedFileRef> refs)
    {
        return awaitTask(linkOfSameFile(std::move(identity), service, clock, std::move(refs)));
    }
};

} // namespace

TEST(ConflictedCopyName, TellsDropboxAndOneDriveCopiesFromOtherNames)
{
    struct Case {
        const char16_t *name;
        const char16_t *candidate;
        bool expected;
    };
    const Case cases[] = {
        {u"Plan.txt", u"Plan (Laptop's conflicted copy 2024-05-01).txt", true},
        {u"Plan.txt", u"Plan (Laptop\u2019s conflicted copy).txt", true},
        {u"Plan.txt", u"Plan (Laptop's conflicted copy 2024-05-01 (2)).txt", true},
        {u"Plan.txt", u"Plan-DESKTOP-4F2K.txt", true},
        {u"Plan.txt", u"Plan (copy).txt", false},
        {u"Plan.txt", u"Plan-desktop.txt", false},
        {u"Plan.txt", u"Plan (Laptop's conflicted copy).md", false},
        {u"Plan.txt", u"Plan.txt", false},
        {u".profile", u".profile-LAPTOP9", true},
        {u"", u"anything", false},
        {u"Plan.txt", u"Plan (Laptop in Konflikt stehende Kopie 2024-05-01).txt", true},
        {u"Plan.txt", u"Plan (Copie en conflit de Laptop).txt", true},
        {u"Plan.txt", u"Plan (copia en conflicto de PC 2024-05-01).txt", true},
        {u"Plan.txt", u"Plan (Copia in conflitto di PC).txt", true},
        {u"Plan.txt", u"Plan (C\u00f3pia em conflito de PC).txt", true},
        {u"Plan.txt", u"Plan (Co\u0301pia em conflito de PC).txt", true},
        {u"Plan.txt",
         u"Plan (\u041a\u043e\u043d\u0444\u043b\u0438\u043a\u0442\u0443\u044e\u0449\u0430\u044f "
         u"\u043a\u043e\u043f\u0438\u044f \u0441 \u043a\u043e\u043c\u043f\u044c\u044e\u0442\u0435"
         u"\u0440\u0430 PC).txt",
         true},
        {u"Plan.txt", u"Plan-12345.txt", false},
        {u"Plan.txt", u"Plan-AB.txt", false},
        {u"Plan.txt", u"Plan-ABCDEFGHIJKLMNOP.txt", false},
        {u"Plan.txt", u"Plan (Laptop's conflicted copy 2024-5-1).txt", false},
        {u"Plan.txt", u"Plan.TXT", false},
        {u"Plan.txt", u"Other (Laptop's conflicted copy).txt", false},
        {u"notes.md", u"notes (Ana's conflicted copy 2024-05-01).md", true},
        {u"notes.md", u"notes-LAPTOP-42.md", true},
        {u"notes.md", u"notes for Monday.md", false},
        {u"notes.md", u"draft.md", false},
        {u"notes", u"notes (Bo's conflicted copy)", true},
    };
    for (const Case &row : cases)
        EXPECT_EQ(isConflictedCopyName(QStringView(row.name), QStringView(row.candidate)), row.expected)
            << QString::fromUtf16(row.candidate).toStdString();
}

TEST(AndroidDocumentIdentity, KeepsHostAndDocument)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"content://com.android.externalstorage.documents/document/primary%3ADocs%2Fa.txt",
         u"content://com.android.externalstorage.documents/document/primary:Docs/a.txt"_s},
        {"content://com.x/tree/root/document/dir/a.txt", u"content://com.x/document/dir/a.txt"_s},
        {"content://com.x/files/a.txt", u"content://com.x/document/files/a.txt"_s},
        {"content://com.x/document", u"content://com.x/document/document"_s},
        {"content://com.x/", std::nullopt},
        {"file:///a.txt", std::nullopt},
        {"content:///a.txt", std::nullopt},
    };
    for (const auto &[uri, expected] : cases)
        EXPECT_EQ(androidDocumentIdentity(QString::fromUtf8(uri)), expected) << uri;
}

TEST_F(SameFileTest, TheFirstLinkWithTheSameIdentityWins)
{
    service.answers = {{u"b1"_s, u"/h/Plan.txt"_s},
                       {u"b2"_s, u"/h/Other.txt"_s},
                       {u"b3"_s, u"/h/Plan.txt"_s}};
    const auto found = match(u"/h/Plan.txt"_s,
                             {bookmark("1", "b2"), bookmark("2", "b1"), bookmark("3", "b3")});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, u"2");
    EXPECT_EQ(service.asked, QStringList({u"b2"_s, u"b1"_s, u"b3"_s}));
}

TEST_F(SameFileTest, AnEmptyIdentityMatchesNothingWithoutAsking)
{
    service.answers = {{u"b1"_s, u""_s}};
    EXPECT_EQ(match(u""_s, {bookmark("1", "b1")}), std::nullopt);
    EXPECT_EQ(match(std::nullopt, {bookmark("1", "b1")}), std::nullopt);
    EXPECT_TRUE(service.asked.isEmpty());
    // An empty answer is no identity either.
    EXPECT_EQ(match(u"x"_s, {bookmark("1", "b1")}), std::nullopt);
}

TEST_F(SameFileTest, PathsCompareAsTheyStandAndContentUrisByDocument)
{
    const LinkedFileRef path{.id = u"p"_s, .location = u"/h/a/../Plan.txt"_s, .kind = LinkedFileKind::path};
    const LinkedFileRef uri{.id = u"u"_s,
                            .location = u"content://com.x/tree/t/document/7"_s,
                            .kind = LinkedFileKind::contentUri};
    EXPECT_EQ(match(u"/h/Plan.txt"_s, {path}), std::nullopt);
    EXPECT_EQ(match(u"/h/a/../Plan.txt"_s, {path})->id, u"p");
    EXPECT_EQ(match(u"content://com.x/document/7"_s, {uri})->id, u"u");
    EXPECT_TRUE(service.asked.isEmpty());
}

TEST_F(SameFileTest, ALinkWhoseFileBecameAConflictedCopyMatchesByTheOriginalName)
{
    service.answers = {{u"b1"_s, u"/h/Plan (Laptop's conflicted copy).txt"_s},
                       {u"b2"_s, u"C:\\h\\Plan-PC1.txt"_s}};
    const auto copied = bookmark("1", "b1", "Plan.txt", u"Plan (Laptop's conflicted copy).txt"_s);
    const auto onWindows = bookmark("2", "b2", "Plan.txt", u"Plan-PC1.txt"_s);
    EXPECT_EQ(match(u"/h/Plan.txt"_s, {onWindows, copied})->id, u"1");
    EXPECT_EQ(match(u"C:\\h\\Plan.txt"_s, {onWindows}), std::nullopt);
    const auto notACopy = bookmark("3", "b1", "Plan.txt", u"Notes.txt"_s);
    EXPECT_EQ(match(u"/h/Plan.txt"_s, {notACopy}), std::nullopt);
}

TEST_F(SameFileTest, ABookmarkThatTakesFiveSecondsHasNoIdentity)
{
    service.answers = {{u"slow"_s, u"/h/Plan.txt"_s}, {u"fast"_s, u"/h/Plan.txt"_s}};
    service.slow = {u"slow"_s};
    auto result = std::make_shared<std::optional<std::optional<LinkedFileRef>>>();
    kestrovale::testing::keepResult(linkOfSameFile(u"/h/Plan.txt"_s, service, clock,
                                                   {bookmark("1", "slow"), bookmark("2", "fast")}),
                                    result);
    clock.advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(result->has_value()) << "the slow lookup is still awaited";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->value().id, u"2");
    service.releaseSlow(); // the late answer goes nowhere
}
