// The address the Notion callback service sends the browser to, from any
// bytes: the reader never crashes; a sign-in it takes has the expected
// state and an access token; and values the service writes as a form
// (spaces as "+", everything else outside the unreserved set
// percent-encoded) read back as they were written.
#include "fuzz_check.h"
#include "kestrovale/notion/notion_callback.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// A value as a web form writes it.
QString formEncoded(const QString &value)
{
    QByteArray encoded = QUrl::toPercentEncoding(value, " ");
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // The first line is the state this computer sent; the rest an address.
    const qsizetype newline = text.indexOf(u'\n');
    const QString state = newline < 0 ? text : text.left(newline);
    const QString address = newline < 0 ? QString() : text.mid(newline + 1);
    const NotionCallback read = readNotionCallback(QUrl(address), state);
    KESTROVALE_FUZZ_CHECK((read.outcome == NotionCallbackOutcome::signedIn) == read.tokens.has_value(), text);
    if (read.tokens)
        KESTROVALE_FUZZ_CHECK(!read.tokens->accessToken.isEmpty(), text);

    // The same bytes as the five values of a form the service wrote.
    QStringList values = text.split(u'\0');
    while (values.size() < 5)
        values.append(QString());
    // The web writes text, not lone surrogates: keep what UTF-8 carries.
    for (QString &value : values)
        value = QString::fromUtf8(value.toUtf8());
    const QString sentState = values[0];
    const NotionTokens sent{.accessToken = values[1].isEmpty() ? u"t"_s : values[1],
                            .workspaceName = values[2],
                            .workspaceId = values[3],
                            .botId = values[4]};
    const QString query = u"state="_s + formEncoded(sentState) + u"&access_token="_s
        + formEncoded(sent.accessToken) + u"&workspace_name="_s + formEncoded(sent.workspaceName)
        + u"&workspace_id="_s + formEncoded(sent.workspaceId) + u"&bot_id="_s + formEncoded(sent.botId);
    const NotionCallback back = readNotionCallback(QUrl(u"kestrovale://notion/callback?"_s + query),
                                                   sentState);
    KESTROVALE_FUZZ_CHECK(back.outcome == NotionCallbackOutcome::signedIn, query);
    KESTROVALE_FUZZ_CHECK(back.tokens == sent, query);
    return 0;
}
