#include "kestrovale/settings_window/feedback_mail.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// As a URI component: only letters, digits and - _ . ! ~ * ' ( ) stay.
QByteArray component(const QString &text)
{
    return QUrl::toPercentEncoding(text, "!*'()");
}

} // namespace

QUrl feedbackMailto(const QString &address, const std::optional<QString> &versionText,
                    const DesktopDeviceInfo &device, const QString &languageTag)
{
    QStringList lines{u"Kestrovale "_s + versionText.value_or(u"(version unknown)"_s), device.supportLine()};
    if (!languageTag.isEmpty())
        lines.append(u"App language: "_s + languageTag);
    const QString body = u"\n\n\n— \n"_s + lines.join(u'\n');
    // The address is a setting of the build; encoded all the same, so that
    // no character of it can start the query.
    const QByteArray link = "mailto:" + QUrl::toPercentEncoding(address.trimmed(), "@+")
        + "?subject=" + component(feedbackMailSubject.toString()) + "&body=" + component(body);
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

} // namespace kestrovale
