/*
 * Checks the callbacks that pageShowShell makes for a page: what the show has to say becomes a
 * notice, and a moment in time becomes words relative to the given clock. The tests call a
 * callback and then read the current notice from the host in the page's window. The callbacks can
 * outlive the page and must then do nothing or answer with an empty text.
 */
#include "kestrovale/show/page_show_shell.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QDateTime>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A page in an English window with a notice host, on a virtual clock.
class PageShowShellTest : public TestFixture
{
protected:
    // The shell is a member and so already exists when this body runs, before the language and the
    // notice host are in place. It therefore has to look them up when a callback is called, not
    // when it is made.
    PageShowShellTest()
    {
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        (new QVBoxLayout(window.get()))->addWidget(page);
        notices = new KestrovaleNoticeHost(window.get());
        window->resize(800, 600);
        window->show();
    }

    // The model gives only the id of the current notice, and its text and tone are looked up by
    // that id. No value means that nothing is shown.
    std::optional<NoticeEntryInfo> shownNotice() const
    {
        const std::optional<NoticeId> current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *page = new QWidget(window.get());
    KestrovaleNoticeHost *notices = nullptr;
    // Declared after the page and the clock because its initializer reads both.
    ShowShell shell = pageShowShell({.page = page, .wallClock = clock});
};

TEST_F(PageShowShellTest, TheStoppedShowIsASuccessNotice)
{
    shell.sayStopped();
    const std::optional<NoticeEntryInfo> notice = shownNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, u"The show has stopped."_s);
    EXPECT_EQ(notice->tone, NoticeTone::success);
}

TEST_F(PageShowShellTest, AnUnreachableDeviceIsAnErrorNoticeNamingIt)
{
    shell.sayUnreachable(u"Studio iPad"_s);
    const std::optional<NoticeEntryInfo> notice = shownNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text,
              u"Couldn't reach Studio iPad. Check that it's switched on and Kestrovale is open on it."_s);
    EXPECT_EQ(notice->tone, NoticeTone::error);
}

TEST_F(PageShowShellTest, TimesAreHowLongAgoOnTheGivenClock)
{
    // The virtual clock reads 2025-06-15T15:06:40Z.
    const qint64 twoHoursBefore
        = QDateTime(QDate(2025, 6, 15), QTime(13, 6, 40), Qt::UTC).toMSecsSinceEpoch();
    // From 13:06:40 to 15:06:40 is exactly two hours, so the result does not depend on how a
    // remainder is rounded.
    EXPECT_EQ(shell.relativeTime(twoHoursBefore), u"2 h ago"_s);
}

TEST_F(PageShowShellTest, OnceThePageIsGoneNothingIsShownAndTimesAreEmpty)
{
    // Deleting the page also takes it out of its window's children, so it is not deleted twice.
    // The window and the notice host live on, so an empty model means that the shell kept quiet,
    // not that the host was missing.
    delete page;
    shell.sayStopped();
    shell.sayUnreachable(u"Studio iPad"_s);
    EXPECT_FALSE(notices->model()->current());
    EXPECT_EQ(shell.relativeTime(0), QString());
}

TEST_F(PageShowShellTest, CallbacksNotGivenDoNothing)
{
    // The fixture gives the shell a page and a clock only, so these actions have nothing behind
    // them. The test asks no more than that each call returns.
    shell.openShowList();
    shell.showVoiceHelp();
    shell.addDevice();
    shell.manage(u"studio-ipad"_s);
    shell.explainThisDevice();
}

} // namespace
