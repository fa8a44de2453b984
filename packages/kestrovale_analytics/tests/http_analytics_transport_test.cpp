#include "kestrovale/analytics/http_analytics_transport.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(HttpAnalyticsTransport, BusyAndServerAnswersAreRetriedAndOtherRefusalsDropped)
{
    const std::pair<int, AnalyticsUploadOutcome> rows[] = {
        {200, AnalyticsUploadOutcome::accepted}, {299, AnalyticsUploadOutcome::accepted},
        {429, AnalyticsUploadOutcome::retry},    {500, AnalyticsUploadOutcome::retry},
        {503, AnalyticsUploadOutcome::retry},    {0, AnalyticsUploadOutcome::retry},
        {400, AnalyticsUploadOutcome::rejected}, {413, AnalyticsUploadOutcome::rejected},
        {302, AnalyticsUploadOutcome::rejected}, {199, AnalyticsUploadOutcome::rejected},
    };
    for (const auto &[status, outcome] : rows)
        EXPECT_EQ(HttpAnalyticsTransport::outcomeOfStatus(status), outcome) << status;
}

} // namespace
} // namespace kestrovale
