#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/random_url_secret.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class RandomUrlSecretTest : public TestFixture
{};

TEST_F(RandomUrlSecretTest, SecretsAreUrlSafeUnpaddedAndFresh)
{
    const QRegularExpression urlSafe(u"^[A-Za-z0-9_-]+$"_s);
    struct Row {
        int bytes;
        qsizetype characters;
    };
    for (const Row row : {Row{32, 43}, Row{24, 32}, Row{1, 2}}) {
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString secret = randomUrlSecret(row.bytes);
            EXPECT_EQ(secret.size(), row.characters) << row.bytes;
            EXPECT_TRUE(urlSafe.match(secret).hasMatch()) << secret.toStdString();
            EXPECT_EQ(QByteArray::fromBase64(secret.toLatin1(), QByteArray::Base64UrlEncoding).size(),
                      row.bytes);
            seen.insert(secret);
        }
        if (row.bytes >= 24) {
            EXPECT_EQ(seen.size(), 50);
        }
    }
    EXPECT_EQ(randomUrlSecret().size(), 43);
    EXPECT_EQ(randomUrlSecret(0), QString());
}

} // namespace
