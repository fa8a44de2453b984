/*
 * Checks the Notion settings and token record as plain values, with no request sent. It covers
 * which client ids and addresses count as configured, the exact authorization address built from
 * them, and how the JSON record of tokens is written and read back.
 */
#include "kestrovale/notion/notion_config.h"
#include "kestrovale/notion/notion_tokens.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

const NotionConfig configured{.clientId = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s,
                              .callbackUrl = QUrl(u"https://sign-in.kestrovale.test/callback"_s),
                              .apiBase = QUrl(u"https://api.notion.com"_s)};

TEST(NotionConfigTest, IsConfiguredOnlyWithARealClientAndSafeAddresses)
{
    EXPECT_TRUE(configured.isConfigured());
    // Each case spoils one field of a fresh copy, so changes never add up and a refusal can only
    // come from that field.
    const auto with = [](auto change) {
        NotionConfig config = configured;
        change(config);
        return config.isConfigured();
    };
    EXPECT_FALSE(with([](NotionConfig &c) { c.clientId = u"YOUR_NOTION_CLIENT_ID"_s; }));
    EXPECT_FALSE(with([](NotionConfig &c) { c.clientId.clear(); }));
    EXPECT_FALSE(with([](NotionConfig &c) {
        c.callbackUrl = QUrl(u"https://notion.example.com/callback"_s);
    }));
    // Same host as the accepted sample, so the scheme alone causes the refusal.
    EXPECT_FALSE(with([](NotionConfig &c) {
        c.callbackUrl = QUrl(u"http://sign-in.kestrovale.test/callback"_s);
    }));
    EXPECT_FALSE(with([](NotionConfig &c) { c.apiBase = QUrl(u"http://api.notion.com"_s); }));
    // Plain http passes for this loopback address, though the case above refuses it for a public
    // host.
    EXPECT_TRUE(with([](NotionConfig &c) { c.apiBase = QUrl(u"http://127.0.0.1:8080"_s); }));
    // The build's own placeholders are not a configuration.
    EXPECT_FALSE(NotionConfig::ofBuild().clientId.isEmpty() && NotionConfig::ofBuild().isConfigured());
}

TEST(NotionConfigTest, TheAuthorizationAddressNamesItsItemsInOrder)
{
    const QUrl url = NotionOAuthConfig::forApp(configured).authorizeUrl(u"abc123"_s);
    // Comparing the encoded text pins the item order too. The callback's own "://" must appear as
    // %3A%2F%2F to stay inside one query value.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              u"https://api.notion.com/v1/oauth/authorize?client_id=0f8fad5b-d9cb-469f-a165-70867728950e"
              u"&redirect_uri=https%3A%2F%2Fsign-in.kestrovale.test%2Fcallback&response_type=code&owner=user"
              u"&state=abc123"_s);
}

TEST(NotionTokensTest, TheRecordKeepsItsKeyOrderAndRefusesWrongTypes)
{
    const NotionTokens tokens{.accessToken = u"secret_1"_s,
                              .workspaceName = u"Théâtre"_s,
                              .workspaceId = u"w1"_s,
                              .botId = u"b1"_s};
    EXPECT_EQ(
        tokens.toJsonText(),
        u"{\"access_token\":\"secret_1\",\"workspace_name\":\"Théâtre\",\"workspace_id\":\"w1\",\"bot_id\":\"b1\"}"_s);
    EXPECT_EQ(NotionTokens::fromJsonText(tokens.toJsonText()), tokens);
    // Unknown keys are ignored and absent ones keep their defaults, whereas a known key of the
    // wrong type, as below, refuses the whole record.
    EXPECT_EQ(NotionTokens::fromJsonText(u"{\"bot_id\":\"b\",\"extra\":1}"_s),
              (NotionTokens{.botId = u"b"_s}));
    EXPECT_FALSE(NotionTokens::fromJsonText(u"{\"access_token\":7}"_s));
    EXPECT_FALSE(NotionTokens::fromJsonText(u"[]"_s));
    EXPECT_FALSE(NotionTokens::fromJsonText(u"not json"_s));
}

} // namespace
} // namespace kestrovale
