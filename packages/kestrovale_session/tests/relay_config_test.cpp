#include "kestrovale/session/relay_config.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

struct UpdateBaseCase {
    QString base;
    QString update; ///< empty: no configuration
};

TEST(RelayConfigTest, TheUpdateServiceStandsBesideTheRelay)
{
    // clang-format off
    const UpdateBaseCase cases[] = {
        {u"wss://relay.example.org/rooms"_s,        u"https://relay.example.org/version"_s},
        {u"wss://relay.example.org/v2/rooms"_s,     u"https://relay.example.org/v2/version"_s},
        {u"ws://127.0.0.1:8080/rooms"_s,            u"http://127.0.0.1:8080/version"_s},
        {u"https://relay.example.org/rooms"_s,      u"https://relay.example.org/version"_s},
        {u"http://relay.example.org"_s,             u"http://relay.example.org/version"_s},
        {u"wss://relay.example.org/"_s,             u"https://relay.example.org/version"_s},
        {u"wss://relay.example.org/relay"_s,        u"https://relay.example.org/relay/version"_s},
        {u"wss://relay.example.org/rooms?x=1#f"_s,  u"https://relay.example.org/version"_s},
        {u""_s,                                     u""_s},
        {u"ftp://relay.example.org/rooms"_s,        u""_s},
        {u"wss:///rooms"_s,                         u""_s},
        {u"not an address"_s,                       u""_s},
    };
    // clang-format on
    for (const auto &row : cases) {
        const RelayConfig config = RelayConfig::parse(row.base);
        const auto update = config.updateBase();
        EXPECT_EQ(update ? update->toString() : QString(), row.update) << row.base.toStdString();
        EXPECT_EQ(config.isEmpty(), row.update.isEmpty()) << row.base.toStdString();
    }
}

TEST(RelayConfigTest, AnHttpBaseIsKeptAsItsWebSocketForm)
{
    EXPECT_EQ(RelayConfig::parse(u"https://relay.example.org/rooms"_s).base()->scheme(), u"wss"_s);
    EXPECT_EQ(RelayConfig::parse(u"http://relay.example.org/rooms"_s).base()->scheme(), u"ws"_s);
}

} // namespace
} // namespace kestrovale
