#include "settings_window_fixture.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/settings_window/about_panel.h"
#include "kestrovale/settings_window/license_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QUrlQuery>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class RecordingLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) const override
    {
        return !refused.contains(url.scheme()) && !refusedLinks.contains(url);
    }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return true;
    }
    QStringList refused;
    QList<QUrl> refusedLinks;
    QList<QUrl> launched;
};

class AboutPanelTest : public SettingsWindowFixture
{
protected:
    ~AboutPanelTest() override
    {
        // A version never given leaves the panels' reads waiting: they end here.
        if (!version->isCompleted())
            version->complete(std::nullopt);
    }

    AboutPanelInputs inputs()
    {
        return AboutPanelInputs{
            .versionText = [this]() -> QCoro::Task<std::optional<QString>> {
                auto waiting = version->wait();
                co_return co_await waiting;
            },
            .launcher = &launcher,
            .openGuides = [this] { ++guidesOpened; },
            .deviceInfo =
                [] {
                    DesktopDeviceInfo info;
                    info.os = u"Windows"_s;
                    return info;
                },
            .review = nullptr,
            .licenses = nullptr,
            .siteAddress = u"https://kestrovale.example"_s,
            .feedbackAddress = u"feedback@kestrovale.example"_s,
        };
    }

    static QStringList rowKeys(const AboutSettingsPanel &panel)
    {
        QStringList keys;
        for (const AboutLinkRow *row : panel.linkRows())
            keys.append(row->objectName() + (row->isLast() ? u" (last)"_s : QString()));
        return keys;
    }

    std::shared_ptr<InlineOneShot<std::optional<QString>>> version
        = InlineOneShot<std::optional<QString>>::make();
    RecordingLauncher launcher;
    int guidesOpened = 0;
};

TEST_F(AboutPanelTest, TheVersionShowsAnEllipsisUntilItArrives)
{
    AboutSettingsPanel panel(inputs(), &root);
    EXPECT_EQ(panel.shownVersion(), u"…"_s);
    EXPECT_EQ(panel.findChild<QLabel *>(u"about-version"_s)->text(), u"Version …"_s);

    // A mail sent now does not know the version.
    panel.sendFeedback();
    ASSERT_EQ(launcher.launched.size(), 1);
    EXPECT_TRUE(QUrlQuery(launcher.launched[0])
                    .queryItemValue(u"body"_s, QUrl::FullyDecoded)
                    .contains(u"\nKestrovale (version unknown)\n"_s));

    version->complete(u"2.4.0 (512)"_s);
    EXPECT_EQ(panel.shownVersion(), u"2.4.0 (512)"_s);
    EXPECT_EQ(panel.findChild<QLabel *>(u"about-version"_s)->text(), u"Version 2.4.0 (512)"_s);
    panel.sendFeedback();
    ASSERT_EQ(launcher.launched.size(), 2);
    const QString body = QUrlQuery(launcher.launched[1]).queryItemValue(u"body"_s, QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(u"\nKestrovale 2.4.0 (512)\nWindows\nApp language: en"_s))
        << body.toStdString();
}

TEST_F(AboutPanelTest, AVersionArrivingAfterThePanelWentIsDropped)
{
    {
        AboutSettingsPanel panel(inputs(), &root);
    }
    version->complete(u"2.4.0 (512)"_s); // nothing left to show it: no crash
    SUCCEED();
}

TEST_F(AboutPanelTest, TheLinksAreInOrderAndTheLastHasNoLine)
{
    struct Case {
        QString site;
        QString feedback;
        QStringList rows;
    };
    const Case cases[] = {
        // Without a review prompt there is no rate row: feedback is last.
        {u"https://kestrovale.example"_s,
         u"feedback@kestrovale.example"_s,
         {u"about.website"_s, u"about.guides"_s, u"about.privacy"_s, u"about.licenses"_s,
          u"about.feedback (last)"_s}},
        // The build names no feedback address.
        {u"https://kestrovale.example"_s,
         QString(),
         {u"about.website"_s, u"about.guides"_s, u"about.privacy"_s, u"about.licenses (last)"_s}},
        // Nor a web site.
        {QString(), u"feedback@kestrovale.example"_s, {u"about.licenses"_s, u"about.feedback (last)"_s}},
    };
    for (const Case &c : cases) {
        AboutPanelInputs given = inputs();
        given.siteAddress = c.site;
        given.feedbackAddress = c.feedback;
        AboutSettingsPanel panel(std::move(given), &root);
        EXPECT_EQ(rowKeys(panel), c.rows);
    }
}

TEST_F(AboutPanelTest, LinksOpenThroughTheLauncher)
{
    AboutSettingsPanel panel(inputs(), &root);
    panel.openWebsite();
    panel.openPrivacy();
    QTest::mouseClick(panel.findChild<AboutLinkRow *>(u"about.guides"_s), Qt::LeftButton);
    EXPECT_EQ(launcher.launched,
              (QList<QUrl>{QUrl(u"https://kestrovale.example"_s),
                           QUrl(u"https://kestrovale.example/privacy"_s)}));
    EXPECT_EQ(guidesOpened, 1);

    // A link nothing can open is let go without a word.
    launcher.refused = {u"mailto"_s};
    panel.sendFeedback();
    EXPECT_EQ(launcher.launched.size(), 2);
}

TEST_F(AboutPanelTest, FromTheStoreTheRateRowIsLastAndFallsBackToTheStoresWebPage)
{
    const auto review = std::make_shared<DesktopReviewPrompt>(
        DesktopSalesChannel::direct, preferences,
        DesktopReviewPromptSettings{.isPackaged = []() -> QCoro::Task<bool> { co_return true; },
                                    .version = [] { return std::optional<QString>(u"2.4.0"_s); },
                                    .requestReview = {},
                                    .wallClock = {},
                                    .diagnostics = [](const QString &) {}});
    AboutPanelInputs given = inputs();
    given.review = review;
    AboutSettingsPanel panel(std::move(given), &root);
    // Rebuilt once the prompt knows its store.
    resultOf(review->restore());
    ASSERT_EQ(review->store(), DesktopReviewStore::microsoftStore);
    EXPECT_EQ(rowKeys(panel),
              (QStringList{u"about.website"_s, u"about.guides"_s, u"about.privacy"_s, u"about.licenses"_s,
                           u"about.feedback"_s, u"about.rate (last)"_s}));

    launcher.refusedLinks = {microsoftStoreReviewUrl()};
    panel.rate();
    EXPECT_EQ(launcher.launched, QList<QUrl>{microsoftStoreWebUrl()});
    EXPECT_TRUE(review->manualRated());

    // Feedback is noted, so that no review is asked for right after it.
    panel.sendFeedback();
    drainEvents();
    EXPECT_TRUE(preferences.contains(DesktopReviewPrompt::lastFeedbackAtKey.toString()));
}

TEST_F(AboutPanelTest, TheLicencePageListsTheRegistry)
{
    auto registry = std::make_shared<LicenseRegistry>();
    registry->addCollector([] {
        return QList<LicenseEntry>{{.packages = {u"Some library"_s}, .paragraphs = u"Its licence text."_s}};
    });
    AboutPanelInputs given = inputs();
    given.licenses = registry;
    AboutSettingsPanel panel(std::move(given), &root);
    panel.openLicenses();
    auto *page = root.findChild<LicensePage *>();
    ASSERT_TRUE(page);
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(u"Some library"_s));
    EXPECT_TRUE(texts.contains(u"Its licence text."_s));
    EXPECT_TRUE(texts.contains(u"Open-source licenses"_s));
}

} // namespace
