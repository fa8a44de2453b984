/*
 * Checks that a message leaves for a provider only after the user has allowed it, using the real
 * consent card in place of the fixture's ready-made answer. The test class starts without consent
 * and with an OpenAI model, then passes inputs whose question opens the card over the test window.
 * The tests send a message, wait for the card, press one of its buttons and compare the requests,
 * the stored consent and the list of providers asked about. A last test reads the notice on the
 * connect screen, where no card is involved.
 */
#include "ai_panel_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desktop_ai_panel/ai_chat_consent_ask.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class AiPanelConsentTest : public AiPanelTest
{
protected:
    AiPanelConsentTest()
    {
        // The base constructor has already allowed Anthropic; this takes it back so the first
        // message has to ask.
        consent->revoke();
        assistant.current = AiModel{.id = u"gpt-x"_s, .name = u"GPT X"_s, .provider = AiProvider::openai};
        assistant.offered = {};
    }

    AiPanelInputs askingInputs()
    {
        AiPanelInputs given = inputs();
        // The provider is noted before the card opens, so once a card is visible its question is
        // already counted. The window is looked up when the question comes, not when the inputs
        // are made.
        given.askConsent = [this](AiProvider provider) -> QCoro::Task<bool> {
            asked.append(provider);
            auto asking = askAiChatConsent(window.get(), provider);
            co_return co_await asking;
        };
        return given;
    }

    /// The card on show, its opening finished; null when none is open.
    DeskModalOverlay *overlay() const
    {
        for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing()) {
                // Jumps the opening animation to its end, so callers can click the card at once. A
                // card that is closing counts as gone.
                layer->transition()->finish();
                return layer;
            }
        return nullptr;
    }

    /// The card's button with this label.
    DeskButton *cardButton(const QString &label) const
    {
        DeskModalOverlay *layer = overlay();
        if (!layer)
            return nullptr;
        for (DeskButton *button : layer->findChildren<DeskButton *>())
            if (button->label() == label)
                return button;
        return nullptr;
    }

    QStringList cardTexts() const
    {
        QStringList shown;
        if (DeskModalOverlay *layer = overlay())
            for (const QLabel *label : layer->findChildren<QLabel *>())
                shown.append(label->text());
        return shown;
    }

    void send(const QString &text)
    {
        type(text);
        pressSend();
    }
};

TEST(AiProviderNames, AreTheProvidersOwn)
{
    EXPECT_EQ(aiProviderDisplayName(AiProvider::anthropic), u"Anthropic"_s);
    EXPECT_EQ(aiProviderDisplayName(AiProvider::openai), u"OpenAI"_s);
}

TEST_F(AiPanelConsentTest, AllowingSendsAndIsAskedOnlyOnce)
{
    make(askingInputs());
    send(u"First question"_s);
    ASSERT_TRUE(waitUntil([&] { return overlay() != nullptr; }));
    EXPECT_TRUE(cardTexts().contains(u"Your script is sent to OpenAI with your key."_s))
        << cardTexts().join(u'|').toStdString();
    EXPECT_TRUE(assistant.requests().isEmpty()) << "nothing goes before the answer";

    QWidget *allow = overlay()->findChild<QWidget *>(aiChatConsentAllowKey.toString());
    ASSERT_TRUE(allow);
    QTest::mouseClick(allow, Qt::LeftButton, {}, allow->rect().center());
    ASSERT_TRUE(waitUntil([&] { return assistant.requests().size() == 1; }));
    EXPECT_TRUE(consent->allowed(AiProvider::openai));
    answer({u"Sure."_s});

    send(u"Second question"_s);
    ASSERT_TRUE(waitUntil([&] { return assistant.requests().size() == 2; }));
    // One entry after two messages shows that the stored consent answered for the second.
    EXPECT_EQ(asked, QList<AiProvider>{AiProvider::openai});
    EXPECT_FALSE(overlay());
}

TEST_F(AiPanelConsentTest, RefusingSendsNothingAndAsksAgainNextTime)
{
    make(askingInputs());
    send(u"First question"_s);
    ASSERT_TRUE(waitUntil([&] { return overlay() != nullptr; }));
    DeskButton *notNow = cardButton(texts().aiConsentNotNow());
    ASSERT_TRUE(notNow);
    QTest::mouseClick(notNow, Qt::LeftButton, {}, notNow->rect().center());
    ASSERT_TRUE(waitUntil([&] { return overlay() == nullptr; }));
    // Gives a request sent by mistake the chance to show up before the list is checked.
    settle();
    EXPECT_TRUE(assistant.requests().isEmpty());
    EXPECT_FALSE(consent->allowed(AiProvider::openai));

    send(u"Once more"_s);
    ASSERT_TRUE(waitUntil([&] { return overlay() != nullptr; }));
    // A refusal is not remembered: the second message asks about the same provider again.
    EXPECT_EQ(asked, (QList<AiProvider>{AiProvider::openai, AiProvider::openai}));
}

TEST_F(AiPanelConsentTest, TheConnectScreenSaysWhereTheScriptGoes)
{
    // Set before the panel is made, because the first load reads the connection state.
    assistant.state = AiConnectionState::disconnected;
    make();
    QStringList shown;
    for (const QLabel *label : part(aiConnectScreenKey)->findChildren<QLabel *>())
        shown.append(label->text());
    EXPECT_TRUE(shown.contains(texts().aiConnectToStartDetail()));
    EXPECT_TRUE(shown.contains(u"Your script is sent to the provider of your key."_s));
}

} // namespace
