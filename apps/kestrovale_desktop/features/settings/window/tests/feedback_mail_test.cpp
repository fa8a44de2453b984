/*
 * Checks the mailto link that feedbackMailto builds from an address, an optional version, a device
 * description and a language tag. The link is read back in two ways: decoded through QUrlQuery to
 * compare the text a mail program would show, and as raw encoded bytes to check the escaping
 * itself.
 */
#include "kestrovale/settings_window/feedback_mail.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class FeedbackMailTest : public TestFixture
{};

DesktopDeviceInfo laptop()
{
    DesktopDeviceInfo info;
    info.os = u"Windows"_s;
    info.cpuArch = DesktopCpuArch::x64;
    info.formFactor = DesktopFormFactor::laptop;
    return info;
}

TEST_F(FeedbackMailTest, TheBodyCarriesTheVersionTheDeviceAndTheLanguage)
{
    struct Case {
        std::optional<QString> version;
        QString tag;
        QString body;
    };
    const QString device = laptop().supportLine();
    // The last case has an empty tag: the language line goes, together with the line feed before
    // it, so the body ends with the device line.
    const Case cases[] = {
        {u"2.4.0 (512)"_s, u"de"_s,
         u"\n\n\n— \nKestrovale 2.4.0 (512)\n"_s + device + u"\nApp language: de"_s},
        // Before the application information arrived.
        {std::nullopt, u"de"_s,
         u"\n\n\n— \nKestrovale (version unknown)\n"_s + device + u"\nApp language: de"_s},
        {u"2.4.0 (512)"_s, u"pt-BR"_s,
         u"\n\n\n— \nKestrovale 2.4.0 (512)\n"_s + device + u"\nApp language: pt-BR"_s},
        {u"2.4.0 (512)"_s, QString(), u"\n\n\n— \nKestrovale 2.4.0 (512)\n"_s + device},
    };
    for (const Case &c : cases) {
        const QUrl mail = feedbackMailto(u"feedback@example.org"_s, c.version, laptop(), c.tag);
        EXPECT_EQ(mail.scheme(), u"mailto"_s);
        EXPECT_EQ(mail.path(), u"feedback@example.org"_s);
        const QUrlQuery query(mail);
        EXPECT_EQ(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"Kestrovale desktop feedback"_s);
        EXPECT_EQ(query.queryItemValue(u"body"_s, QUrl::FullyDecoded), c.body) << c.tag.toStdString();
    }
}

TEST_F(FeedbackMailTest, SubjectAndBodyAreEachOneEncodedComponent)
{
    const QByteArray link
        = feedbackMailto(u"feedback@example.org"_s, u"1.0 (7)"_s, laptop(), u"en"_s).toEncoded();
    EXPECT_TRUE(link.startsWith("mailto:feedback@example.org?subject=Kestrovale%20desktop%20feedback&body="))
        << link.constData();
    // Skips the six characters of "&body=", leaving the encoded body alone, so an ampersand found
    // in it would be one that was not escaped.
    const QByteArray body = link.mid(link.indexOf("&body=") + 6);
    // Blanks are %20, never "+"; line feeds and the separators are encoded too.
    EXPECT_TRUE(body.startsWith("%0A%0A%0A%E2%80%94%20%0AKestrovale%201.0%20(7)%0A")) << body.constData();
    EXPECT_FALSE(body.contains('+'));
    EXPECT_FALSE(body.contains(' '));
    EXPECT_FALSE(body.contains('&'));
}

TEST_F(FeedbackMailTest, AnAddressCannotStartTheQuery)
{
    // The question mark has to stay part of the path. Left unescaped, it would end the address and
    // turn the rest into a bcc field.
    const QUrl mail = feedbackMailto(u"a@example.org?bcc=b@example.org"_s, std::nullopt, laptop(), u"en"_s);
    EXPECT_EQ(mail.path(), u"a@example.org?bcc=b@example.org"_s);
    EXPECT_FALSE(QUrlQuery(mail).hasQueryItem(u"bcc"_s));
}

} // namespace
