#include "kestrovale/session/relay_http_status.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

TEST(RelayHttpStatusTest, ReadsTheStatusOfARefusedUpgradeAndNothingElse)
{
    // clang-format off
    const std::pair<QString, std::optional<int>> cases[] = {
        {u"QWebSocketPrivate::processHandshake: Unhandled http status code: 404 (Not Found)."_s, 404},
        {u"Unhandled http status code: 503 (Service Unavailable)."_s,                            503},
        {u"Unhandled http status code: 429"_s,                                                   429},
        {u"Unhandled http status code: 4040 (Odd)."_s,                                           std::nullopt},
        {u"Unhandled http status code: 40 (Short)."_s,                                           std::nullopt},
        {u"Unhandled http status code: 099 (Low)."_s,                                            std::nullopt},
        {u"Unhandled http status code: 600 (High)."_s,                                           std::nullopt},
        {u"Unhandled http status code:  404"_s,                                                  std::nullopt},
        {u"Unhandled http status code: "_s,                                                      std::nullopt},
        {u"Connection refused"_s,                                                                std::nullopt},
        {u"The remote host closed the connection (404)"_s,                                       std::nullopt},
        {u""_s,                                                                                  std::nullopt},
    };
    // clang-format on
    for (const auto &[text, status] : cases)
        EXPECT_EQ(relayHttpStatus(text), status) << text.toStdString();
}

} // namespace
} // namespace kestrovale
