#include "kestrovale/session/request_head.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrovale {
namespace {

struct HeadRow {
    std::string name;
    std::string bytes;
    RequestHeadVerdict verdict;
};

const std::string upgradeHead
    = "GET /any/path HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Key: x\r\nSec-WebSocket-Version: 13\r\n\r\n";

class RequestHeadTest : public ::testing::TestWithParam<HeadRow>
{};

TEST_P(RequestHeadTest, GivesItsVerdict)
{
    const HeadRow &row = GetParam();
    EXPECT_EQ(readRequestHead(QByteArrayView(row.bytes.data(), qsizetype(row.bytes.size()))), row.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, RequestHeadTest,
    ::testing::Values(
        HeadRow{"upgrade", upgradeHead, RequestHeadVerdict::Upgrade},
        HeadRow{"upgrade with frames after the head", upgradeHead + "\x81\x05hello",
                RequestHeadVerdict::Upgrade},
        HeadRow{"header names and tokens in any case",
                "GET / HTTP/1.1\r\nuPgRaDe: WebSocket\r\nCONNECTION: keep-alive, UPGRADE\r\n\r\n",
                RequestHeadVerdict::Upgrade},
        HeadRow{"plain get", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", RequestHeadVerdict::Plain},
        HeadRow{"upgrade without connection", "GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\n",
                RequestHeadVerdict::Plain},
        HeadRow{"connection without upgrade", "GET / HTTP/1.1\r\nConnection: Upgrade\r\n\r\n",
                RequestHeadVerdict::Plain},
        HeadRow{"upgrade to another protocol",
                "GET / HTTP/1.1\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n", RequestHeadVerdict::Plain},
        HeadRow{"post", "POST / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
                RequestHeadVerdict::Plain},
        HeadRow{"not http", "hello\r\n\r\n", RequestHeadVerdict::Plain},
        HeadRow{"unfinished head", "GET / HTTP/1.1\r\nUpgrade: websocket\r\n", RequestHeadVerdict::NeedMore},
        HeadRow{"nothing yet", "", RequestHeadVerdict::NeedMore},
        HeadRow{"head that never ends", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a'),
                RequestHeadVerdict::Plain},
        HeadRow{"head that ends too late",
                "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nX: " + std::string(8200, 'a')
                    + "\r\n\r\n",
                RequestHeadVerdict::Plain}),
    testing::RowName());

} // namespace
} // namespace kestrovale
