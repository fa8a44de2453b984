#include "kestrovale/analytics/analytics.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

struct TagCase {
    const char *tag;
    const char *canonical;
};

class CanonicalLanguageTag : public ::testing::TestWithParam<TagCase>
{};

TEST_P(CanonicalLanguageTag, Canonicalises)
{
    EXPECT_EQ(canonicalLanguageTag(QString::fromUtf8(GetParam().tag)),
              QString::fromUtf8(GetParam().canonical));
}

INSTANTIATE_TEST_SUITE_P(
    Tags, CanonicalLanguageTag,
    ::testing::Values(TagCase{"de", "de"}, TagCase{"DE", "de"}, TagCase{"pt_br", "pt-BR"},
                      TagCase{"zh-hant-tw", "zh-Hant-TW"}, TagCase{"es-419", "es-419"},
                      TagCase{" en-us ", "en-US"}, TagCase{"", "unknown"}, TagCase{"e", "unknown"},
                      TagCase{"en--us", "unknown"}, TagCase{"en-", "unknown"}, TagCase{"1a", "unknown"},
                      TagCase{"en-ü", "unknown"}, TagCase{"EN", "en"}, TagCase{"de-de", "de-DE"},
                      TagCase{"a-b", "unknown"}, TagCase{"english", "unknown"},
                      TagCase{"en-US-x-private", "unknown"}, TagCase{"abc-defg-hijk", "unknown"},
                      TagCase{"sr-latn", "sr-Latn"}, TagCase{"en-a", "unknown"},
                      TagCase{"en-us-ab-cd", "unknown"}));

TEST(AnalyticsEvent, OnComputerFormKeepsTheNameAndOnlyItsOwnProperties)
{
    const AnalyticsEvent event{QStringLiteral("model_download"),
                               {{QStringLiteral("lang"), QStringLiteral("de")},
                                {QStringLiteral("outcome"), QStringLiteral("started")}},
                               QVariantMap{{QStringLiteral("outcome"), QStringLiteral("started")}}};
    const AnalyticsEvent small = event.onComputer();
    EXPECT_EQ(small.name, event.name);
    EXPECT_EQ(small.properties, (QVariantMap{{QStringLiteral("outcome"), QStringLiteral("started")}}));

    const AnalyticsEvent plain{QStringLiteral("other"), {{QStringLiteral("a"), 1}}, std::nullopt};
    EXPECT_EQ(plain.onComputer(), plain);
}

} // namespace
} // namespace kestrovale
