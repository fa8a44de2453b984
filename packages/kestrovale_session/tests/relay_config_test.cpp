#include "kestrovale/session/relay_config.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

struct SiblingCase {
    QString base;
    QString presence; ///< empty: no configuration
    QString codes;
    QString update;
};

TEST(RelayConfigTest, TheSiblingServicesStandBesideTheRooms)
{
    // clang-format off
    const SiblingCase cases[] = {
        {u"wss://relay.example.org/rooms"_s,       u"wss://relay.example.org/presence"_s,     u"https://relay.example.org/codes"_s,     u"https://relay.example.org/version"_s},
        {u"wss://relay.example.org/v1/rooms"_s,    u"wss://relay.example.org/v1/presence"_s,  u"https://relay.example.org/v1/codes"_s,  u"https://relay.example.org/v1/version"_s},
        {u"ws://127.0.0.1:8080/rooms"_s,           u"ws://127.0.0.1:8080/presence"_s,         u"http://127.0.0.1:8080/codes"_s,         u"http://127.0.0.1:8080/version"_s},
        {u"https://relay.example.org/rooms"_s,     u"wss://relay.example.org/presence"_s,     u"https://relay.example.org/codes"_s,     u"https://relay.example.org/version"_s},
        {u"http://localhost"_s,                    u"ws://localhost/presence"_s,              u"http://localhost/codes"_s,              u"http://localhost/version"_s},
        {u"wss://relay.example.org/"_s,            u"wss://relay.example.org/presence"_s,     u"https://relay.example.org/codes"_s,     u"https://relay.example.org/version"_s},
        {u"wss://relay.example.org/relay"_s,       u"wss://relay.example.org/relay/presence"_s, u"https://relay.example.org/relay/codes"_s, u"https://relay.example.org/relay/version"_s},
        {u"wss://relay.example.org/rooms?x=1#f"_s, u"wss://relay.example.org/presence?x=1"_s, u"https://relay.example.org/codes?x=1"_s, u"https://relay.example.org/version"_s},
        {u"ws://[::1]:9/rooms"_s,                  u"ws://[::1]:9/presence"_s,                u"http://[::1]:9/codes"_s,                u"http://[::1]:9/version"_s},
        {u""_s,                                    u""_s, u""_s, u""_s},
        {u"ftp://relay.example.org/rooms"_s,       u""_s, u""_s, u""_s},
        {u"wss:///rooms"_s,                        u""_s, u""_s, u""_s},
        {u"not an address"_s,                      u""_s, u""_s, u""_s},
        // Plain text would carry the tokens and keys in clear headers.
        {u"ws://relay.example.org/rooms"_s,        u""_s, u""_s, u""_s},
        {u"http://relay.example.org/rooms"_s,      u""_s, u""_s, u""_s},
        {u"ws://192.168.1.4/rooms"_s,              u""_s, u""_s, u""_s},
    };
    // clang-format on
    for (const auto &row : cases) {
        const RelayConfig config = RelayConfig::parse(row.base);
        const auto text = [](const std::optional<QUrl> &url) { return url ? url->toString() : QString(); };
        EXPECT_EQ(text(config.presenceBase()), row.presence) << row.base.toStdString();
        EXPECT_EQ(text(config.rendezvousBase()), row.codes) << row.base.toStdString();
        EXPECT_EQ(text(config.updateBase()), row.update) << row.base.toStdString();
        EXPECT_EQ(config.isEmpty(), row.update.isEmpty()) << row.base.toStdString();
    }
}

TEST(RelayConfigTest, AnHttpBaseIsKeptAsItsWebSocketForm)
{
    EXPECT_EQ(RelayConfig::parse(u"https://relay.example.org/rooms"_s).base()->scheme(), u"wss"_s);
    EXPECT_EQ(RelayConfig::parse(u"http://127.0.0.1/rooms"_s).base()->scheme(), u"ws"_s);
}

TEST(RelayConfigTest, ARoomHasItsIdAfterOneSlashAndFreshSecrets)
{
    for (const QString &base :
         {u"wss://relay.example.org/v1/rooms"_s, u"wss://relay.example.org/v1/rooms/"_s}) {
        const auto first = RelayConfig::parse(base).createRoom();
        const auto second = RelayConfig::parse(base).createRoom();
        ASSERT_TRUE(first && second);
        const QString path = first->room.path();
        ASSERT_TRUE(path.startsWith(u"/v1/rooms/"_s)) << path.toStdString();
        const QString roomId = path.mid(QStringLiteral("/v1/rooms/").size());
        EXPECT_EQ(roomId.size(), 24);
        EXPECT_FALSE(roomId.contains(u'/'));
        EXPECT_EQ(first->hostToken.size(), 43);
        EXPECT_EQ(first->memberToken.size(), 43);
        EXPECT_EQ(first->endToEndKey.size(), 43);
        EXPECT_NE(first->hostToken, first->memberToken);
        EXPECT_NE(first->room, second->room);
        EXPECT_NE(first->endToEndKey, second->endToEndKey);
    }
}

TEST(RelayConfigTest, NoRoomWithoutARelay)
{
    const auto room = RelayConfig::parse(QString()).createRoom();
    ASSERT_FALSE(room);
    EXPECT_EQ(room.error(), u"KESTROVALE_RELAY_ROOMS is not configured"_s);
}

TEST(RelayConfigTest, TheDialAddressSetsTheProtocolVersionAndKeepsTheRest)
{
    // clang-format off
    const std::pair<QString, QString> cases[] = {
        {u"wss://r.example.org/rooms/abc"_s,           u"wss://r.example.org/rooms/abc?pv=4"_s},
        {u"wss://r.example.org/rooms/abc?pv=3"_s,      u"wss://r.example.org/rooms/abc?pv=4"_s},
        {u"wss://r.example.org/rooms/abc?a=1&pv=2"_s,  u"wss://r.example.org/rooms/abc?a=1&pv=4"_s},
    };
    // clang-format on
    for (const auto &[room, dial] : cases)
        EXPECT_EQ(relayRoomUriFor(QUrl(room)).toString(), dial) << room.toStdString();
}

TEST(RelayConfigTest, TheRoomsStandBesideTheCodes)
{
    // clang-format off
    const std::pair<QString, QString> cases[] = {
        {u"https://r.example.org/v1/codes"_s, u"wss://r.example.org/v1/rooms"_s},
        {u"http://127.0.0.1:7/codes"_s,       u"ws://127.0.0.1:7/rooms"_s},
        {u"https://r.example.org/v1"_s,       u"wss://r.example.org/v1/rooms"_s},
    };
    // clang-format on
    for (const auto &[codes, rooms] : cases)
        EXPECT_EQ(relayRoomsBaseFor(QUrl(codes)).toString(), rooms) << codes.toStdString();
}

} // namespace
} // namespace kestrovale
