/*
 * Checks that the widget wrapped round a window's content turns each keptAsCopy signal into one
 * localized warning. Three tests build it through make() with a callback that records what would
 * be posted. The last one gives no callback, so the notice has to reach the host that belongs to
 * its own content.
 */
#include "kestrovale/library/kept_as_copy_notice.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// A window speaking English (or nothing) with the notice around its
/// content, over two mirrors whose announcements the test makes itself.
class KeptAsCopyNoticeTest : public testing::TestFixture
{
protected:
    // Without the catalog the window has no localization scope, which is the case where the notice
    // has no words to post. The ids are the repository to listen to first.
    void make(bool withCatalog, LinkedFileSyncRepository *ids)
    {
        if (withCatalog)
            l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        // The callback fills two parallel lists: the tone at an index belongs to the text at the
        // same index.
        notice = new KeptAsCopyNotice(new QWidget(), ids, window.get(),
                                      [this](const QWidget *, const QString &text, NoticeTone tone) {
                                          posted.append(text);
                                          tones.push_back(tone);
                                      });
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    LinkedFileSyncRepository first{LinkedFileSyncInputs{}};
    LinkedFileSyncRepository second{LinkedFileSyncInputs{}};
    KeptAsCopyNotice *notice = nullptr;
    QStringList posted;
    std::vector<NoticeTone> tones;
};

TEST_F(KeptAsCopyNoticeTest, EveryKeptIdPostsOneWarningThatDoesNotNameIt)
{
    make(true, &first);
    Q_EMIT first.keptAsCopy(u"file_a"_s);
    Q_EMIT first.keptAsCopy(u"file_b"_s);
    // The text is compared whole, typographic apostrophe and dash included, so a change to the
    // English catalog entry has to be made here too.
    const QString text = u"Couldn’t save to the file — your edit was kept as a new script."_s;
    EXPECT_EQ(posted, (QStringList{text, text})) << "two ids, two notices, neither naming its id";
    EXPECT_EQ(tones, (std::vector<NoticeTone>{NoticeTone::warning, NoticeTone::warning}));
}

// With no catalog the signal is dropped, rather than posted as an empty notice.
TEST_F(KeptAsCopyNoticeTest, SaysNothingWhereNoCatalogReaches)
{
    make(false, &first);
    Q_EMIT first.keptAsCopy(u"file_a"_s);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(KeptAsCopyNoticeTest, AnotherStreamMovesTheSubscriptionAndTheSameOneKeepsIt)
{
    make(true, &first);
    // A second connection to the same repository would make the single signal below post twice.
    notice->setIds(&first);
    Q_EMIT first.keptAsCopy(u"file_a"_s);
    EXPECT_EQ(posted.size(), 1) << "the same stream given again is not heard twice";

    notice->setIds(&second);
    Q_EMIT first.keptAsCopy(u"file_b"_s);
    EXPECT_EQ(posted.size(), 1) << "the old stream is no longer heard";
    Q_EMIT second.keptAsCopy(u"file_c"_s);
    EXPECT_EQ(posted.size(), 2);

    // Null is a valid argument and means listening to nobody: the count stays at the 2 reached
    // above.
    notice->setIds(nullptr);
    Q_EMIT second.keptAsCopy(u"file_d"_s);
    EXPECT_EQ(posted.size(), 2);
}

TEST_F(KeptAsCopyNoticeTest, TheNoticeShowsOnTheContentsOwnHost)
{
    // Built by hand instead of through make(), because the content needs a host of its own and the
    // posting callback must be left out.
    l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
    auto *content = new QWidget();
    auto *host = new KestrovaleNoticeHost(content);
    // Another window's host, registered later, must not take it.
    QWidget elsewhere;
    // Being created after the right host, this one would win if the notice simply took the latest
    // host.
    auto *other = new KestrovaleNoticeHost(new QWidget(&elsewhere));
    auto *wrapped = new KeptAsCopyNotice(content, &first, window.get());
    window->resize(800, 600);
    window->show();
    EXPECT_EQ(wrapped->child(), content);
    Q_EMIT first.keptAsCopy(u"file_a"_s);
    // The model gives the current notice as an optional key, and the entry is looked up by it;
    // each step is asserted before it is dereferenced.
    const auto current = host->model()->current();
    ASSERT_TRUE(current);
    const auto entry = host->model()->entry(*current);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->tone, NoticeTone::warning);
    EXPECT_EQ(entry->text, l10n::AppLocalizations::of(window.get())->sourceFileWriteKeptAsCopy());
    EXPECT_FALSE(other->model()->current());
}

} // namespace
} // namespace kestrovale
