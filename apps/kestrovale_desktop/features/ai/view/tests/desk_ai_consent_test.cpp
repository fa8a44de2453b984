/*
 * Opens the cloud consent card in a fixture window and answers it with simulated clicks. The first
 * fixture starts showDeskAiConsent directly and compares the optional answer it ends with. The
 * second hands deskAiConsentAsk to the router, so the same clicks decide whether a loopback server
 * gets a request and what the preferences keep. Loops reuse one window, and with it one overlay,
 * so every pass ends by waiting for the overlay to go.
 */
#include "desk_ai_check.h"
#include "desk_ai_view_fixture.h"

#include "kestrovale/ai/ai_http.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/settings/product_addresses.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/net/testing/loopback_server.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Answer = std::optional<DeskAiConsentAnswer>;

class DeskAiConsentTest : public DeskAiViewTest
{
protected:
    DeskAiCheck *remember() const { return part<DeskAiCheck>(deskAiConsentRememberKey); }
    const l10n::AppLocalizations &texts() const { return l10n::l10n(window.get()); }
};

struct ConsentCase {
    const char *name;
    bool tick;
    /// The button clicked; none dismisses the card.
    std::optional<QStringView> button;
    // Empty stands for a dismissal, which is distinct from a refusal: that one holds a value with
    // allow set to false.
    Answer answer;
};

TEST_F(DeskAiConsentTest, AnswersWhatWasClickedAndWhetherTheBoxWasTicked)
{
    // The tick travels with either button, so a ticked refusal comes back as allow false, remember
    // true. A dismissal drops the tick along with the rest of the answer.
    const ConsentCase cases[] = {
        {"allow", false, deskAiConsentAllowKey, DeskAiConsentAnswer{.allow = true, .remember = false}},
        {"allow, remembered", true, deskAiConsentAllowKey,
         DeskAiConsentAnswer{.allow = true, .remember = true}},
        {"not now", false, deskAiConsentNotNowKey, DeskAiConsentAnswer{.allow = false, .remember = false}},
        {"not now, box ticked", true, deskAiConsentNotNowKey,
         DeskAiConsentAnswer{.allow = false, .remember = true}},
        {"dismissed with the box ticked", true, std::nullopt, std::nullopt},
    };
    for (const ConsentCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A QCoro task runs at once up to its first suspension, so the card is already there for
        // the next line without any waiting.
        Running<Answer> asking(showDeskAiConsent(window.get()));
        ASSERT_TRUE(remember());
        EXPECT_FALSE(remember()->checked()) << "unticked at open";
        if (c.tick)
            click(deskAiConsentRememberKey);
        // The click at (4, 4) goes to the overlay itself, near its corner, and counts as a click
        // beside the card.
        if (c.button)
            click(*c.button);
        else
            QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(ends(asking));
        EXPECT_EQ(asking.result(), c.answer);
        // The answer can arrive while the overlay is still up. Without this wait the next pass
        // could find the old card and its ticked box.
        ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    }
}

TEST_F(DeskAiConsentTest, TheTextToolsAreAskedInTheirOwnWords)
{
    for (const bool textTools : {false, true}) {
        SCOPED_TRACE(textTools ? "text tools" : "translation");
        Running<Answer> asking(showDeskAiConsent(window.get(), textTools));
        auto *card = part<DeskModalCard>(deskAiConsentKey);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), 520);
        // The list holds whole label texts, and contains() compares entire strings, so a sentence
        // that was merged into a longer label would fail the checks below.
        QStringList shown;
        for (QLabel *label : card->findChildren<QLabel *>())
            shown.append(label->text());
        // Title, data sent and recipient differ between the two variants; the lead and the note on
        // revoking are expected in both.
        const QString title = textTools ? texts().aiTextConsentTitle() : texts().aiConsentTitle();
        const QString sent = textTools ? texts().aiTextConsentSent() : texts().aiConsentSent();
        const QString who = textTools ? texts().aiTextConsentWho() : texts().aiConsentWho();
        EXPECT_TRUE(shown.contains(title));
        EXPECT_TRUE(shown.contains(texts().aiConsentLead()));
        EXPECT_TRUE(shown.contains(sent));
        EXPECT_TRUE(shown.contains(who));
        EXPECT_TRUE(shown.contains(texts().aiConsentRevocable(u"Settings → AI"_s)));
        // The privacy page opens in the browser; the question stays.
        click(deskAiConsentPrivacyKey);
        EXPECT_FALSE(asking.done());
        click(deskAiConsentNotNowKey);
        ASSERT_TRUE(ends(asking));
        ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    }
}

// Keeps the addresses it is given in order and opens nothing. Returning false makes the test cover
// a failed launch as well: the card has to stay open then too.
class RecordingLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &) const override { return true; }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return false; // a browser that failed to start: nothing to show for it
    }
    QList<QUrl> launched;
};

TEST_F(DeskAiConsentTest, ThePrivacyPageOpensAtItsAiSectionAndTheQuestionStays)
{
    // The host check below compares against this address, so without one the test is skipped and
    // not failed.
    if (productSiteAddress().isEmpty())
        GTEST_SKIP() << "the build names no site";
    FakeHost host;
    // Declared before the engine, which gets a plain pointer to it: locals are destroyed in
    // reverse order, so the launcher outlives the engine.
    RecordingLauncher launcher;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(),
                                .plugins = {.urlLauncher = &launcher},
                                .window = window.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(
                         PreferenceBackendSettings{.file = folder.filePath(u"engine-preferences.json"_s),
                                                   .files = {}}));

    Running<Answer> asking(showDeskAiConsent(window.get(), true));
    click(deskAiConsentPrivacyKey);
    ASSERT_EQ(launcher.launched.size(), 1);
    // Path and fragment are fixed, while the host is taken from the configured site, so the test
    // holds for whichever address the build names.
    const QUrl page = launcher.launched.first();
    EXPECT_EQ(page.path(), u"/privacy"_s);
    EXPECT_EQ(page.fragment(), u"ai-text"_s);
    EXPECT_EQ(page.host(), QUrl(productSiteAddress()).host());
    EXPECT_FALSE(asking.done()) << "the question stays open";
    click(deskAiConsentAllowKey);
    ASSERT_TRUE(ends(asking));
    EXPECT_EQ(asking.result(), (DeskAiConsentAnswer{.allow = true, .remember = false}));
}

/// A real `DesktopAi` whose assist service is a loopback server.
class DeskAiConsentOverLoopbackTest : public DeskAiConsentTest
{
protected:
    // The proxy is switched off so that a proxy set on the computer cannot come between the
    // requests and the loopback server. The settings must be complete before registered() takes
    // them, since they are moved into it.
    DeskAiConsentOverLoopbackTest()
    {
        network.setProxy(QNetworkProxy::NoProxy);
        DesktopAiSettings given = settings();
        given.assistBase = QUrl(server.urlOf(QString()));
        given.http = std::make_shared<AiHttp>(AiHttpSettings{.network = &network, .diagnostics = {}});
        ai = registered(std::move(given));
    }

    // Asks for one block, b1, through the cloud door. With orDevice false a refusal comes back as
    // a skip reason instead of a translation made elsewhere. The consent question is passed in as
    // a callable, so the router decides whether to ask it.
    QCoro::Task<AiRouted<TranslationMap>> translate()
    {
        TranslationRequest request{.from = u"en"_s,
                                   .to = u"de"_s,
                                   .original = {{.id = u"b1"_s, .text = u"Good evening."_s}},
                                   .existing = {},
                                   .ids = {u"b1"_s}};
        return ai->router().runTranslation(AiWay{.door = AiDoor::cloud, .orDevice = false},
                                           std::move(request), deskAiConsentAsk(window.get()), {});
    }
    // Empty when nothing is stored, which lets a test tell an unset preference from a stored
    // refusal.
    std::optional<bool> storedConsent() const { return preferences.getBool(u"desk.ai.cloudConsent"_s); }

    // The server outlives the AI, whose requests it answers.
    QNetworkAccessManager network;
    LoopbackServer server;
    // Declared last, so this reference is released before the server and the network manager that
    // its HTTP client uses by pointer.
    std::shared_ptr<DesktopAi> ai;
};

TEST_F(DeskAiConsentOverLoopbackTest, RefusedOrDismissedNothingIsSent)
{
    struct Refusal {
        const char *name;
        bool tick;
        bool dismiss;
    };
    // The passes share one AI, so the order matters: the second refuses with the box ticked, and
    // the third still expects a card. A remembered refusal therefore must not silence the next
    // question.
    for (const Refusal &c : {Refusal{"not now", false, false}, Refusal{"not now, box ticked", true, false},
                             Refusal{"dismissed", false, true}}) {
        SCOPED_TRACE(c.name);
        Running<AiRouted<TranslationMap>> running(translate());
        ASSERT_TRUE(part(deskAiConsentKey)) << "asked before anything leaves";
        if (c.tick)
            click(deskAiConsentRememberKey);
        if (c.dismiss)
            QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(4, 4));
        else
            click(deskAiConsentNotNowKey);
        ASSERT_TRUE(ends(running));
        EXPECT_EQ(running.result().skipped, AiSkip::notAllowed);
        EXPECT_TRUE(server.requests().isEmpty()) << "no connection";
        // Holds for an empty value as well as for false, so it leaves open whether a refusal is
        // written down; only a stored yes fails.
        EXPECT_NE(storedConsent(), true);
        EXPECT_FALSE(ai->router().consent().allowed());
        ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    }
}

TEST_F(DeskAiConsentOverLoopbackTest, AllowedAndRememberedTheNextRequestAsksNothing)
{
    Running<AiRouted<TranslationMap>> first(translate());
    click(deskAiConsentRememberKey);
    click(deskAiConsentAllowKey);
    ASSERT_TRUE(ends(first));
    // An empty skip reason says that the request took its route; the translated text itself is not
    // checked here.
    EXPECT_FALSE(first.result().skipped);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, "/v1/translate");
    EXPECT_EQ(storedConsent(), true);
    ASSERT_TRUE(waitUntil([&] { return !overlay(); }));

    Running<AiRouted<TranslationMap>> second(translate());
    // Checked before the event loop gets a turn. The first request had its card up at this same
    // point, so a second question would be visible already.
    EXPECT_FALSE(overlay()) << "remembered: no question";
    ASSERT_TRUE(ends(second));
    // The server's list is never cleared, so the count is cumulative: one request from the first
    // run and one from this.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(ai->router().textConsent().allowed()) << "the text tools keep their own consent";
}

} // namespace
