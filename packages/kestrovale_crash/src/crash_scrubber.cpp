#include "kestrovale/crash/crash_scrubber.h"

#include "kestrovale/core/ecma_regex.h"

#include <QDir>
#include <QSysInfo>

#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using Replacer = std::function<QString(const EcmaRegex::Match &)>;

QString replaceEvery(const EcmaRegex &pattern, const QString &text, const Replacer &replacement)
{
    const std::vector<EcmaRegex::Match> matches = pattern.matchAll(text);
    if (matches.empty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (const EcmaRegex::Match &match : matches) {
        result += QStringView(text).mid(copied, match.start() - copied);
        result += replacement(match);
        copied = match.end();
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString replaceEvery(const EcmaRegex &pattern, const QString &text, const QString &replacement)
{
    return replaceEvery(pattern, text, [&replacement](const EcmaRegex::Match &) { return replacement; });
}

/// A path becomes "<path>", or "<path>.<extension>" when it ends in one.
QString keepExtension(QStringView path)
{
    static const EcmaRegex extension(u"\\.([A-Za-z0-9]{1,8})$");
    QString trimmed = path.toString();
    while (!trimmed.isEmpty() && isEcmaSpace(trimmed.back().unicode()))
        trimmed.chop(1);
    if (const auto m = extension.match(trimmed))
        return u"<path>."_s + m->captured(1);
    return u"<path>"_s;
}

QString pathRule(const EcmaRegex::Match &match)
{
    return keepExtension(match.capturedView());
}

/// The text as it stands inside an ECMAScript pattern.
QString escapedForPattern(QStringView text)
{
    static const QString special = u"\\^$.*+?()[]{}|/-"_s;
    QString escaped;
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString withoutTrailingSlashes(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

/// The places a personal path starts: there a path runs on across spaces
/// to its last separator, so "My Documents/plan.md" goes as a whole.
QString knownRootsPattern(const RedactionFacts &facts)
{
    QStringList roots{u"/home/"_s};
    for (const QString &folder : {facts.homeFolder, facts.temporaryFolder}) {
        const QString root = withoutTrailingSlashes(folder);
        if (root.size() > 1 && root.startsWith(u'/'))
            roots.append(escapedForPattern(QString(root + u'/')));
    }
    return u"(?:"_s + roots.join(u'|') + u")"_s;
}

/// A path after a known root, quoted (to the closing quote) or written
/// bare (across spaces to the last separator of the line, then the file
/// name, which may hold spaces before its extension).
struct KnownRootPaths {
    EcmaRegex quoted;
    EcmaRegex bare;

    explicit KnownRootPaths(const RedactionFacts &facts)
        : quoted(QString(u"([\"'])((?:"_s + knownRootsPattern(facts)
                         + u"|[A-Za-z]:\\\\Users\\\\)[^\"'\\n]*)\\1"_s)),
          bare(QString(u"(?<![\\w.:/~])(?:"_s + knownRootsPattern(facts) + u"(?:[^\\n\"'<>]*/)?"_s
                       + u"|\\b[A-Za-z]:\\\\Users\\\\(?:[^\\n\"'<>]*\\\\)?)"_s
                       + u"(?:[^\\n/\\\\\"'<>]*?\\.[A-Za-z0-9]{1,8}(?!\\w)|[^\\s/\\\\\"'<>]*)"_s))
    {
    }
};

/// A name of this computer's wherever it stands, in any letter case. A
/// name of two or three units ("ann") only as a word of its own, or it
/// would eat ordinary words ("annual"); one of a single unit never.
QString replaceName(const QString &text, const QString &name, const QString &replacement)
{
    if (name.size() < 2)
        return text;
    const QString escaped = escapedForPattern(name);
    const EcmaRegex pattern(name.size() < 4 ? QString(u"(?<![A-Za-z0-9])"_s + escaped + u"(?![A-Za-z0-9])"_s)
                                            : escaped,
                            EcmaRegex::CaseInsensitive);
    return replaceEvery(pattern, text, replacement);
}

bool isServiceHost(QStringView host, const QStringList &serviceHosts)
{
    for (const QString &allowed : serviceHosts) {
        if (host.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

/// The host part of an address's authority, without a user part and port.
QString addressHost(QStringView authority, const RedactionFacts &facts)
{
    const qsizetype at = authority.lastIndexOf(u'@');
    const QStringView hostAndPort = at < 0 ? authority : authority.mid(at + 1);
    qsizetype colon = hostAndPort.lastIndexOf(u':');
    if (colon >= 0 && hostAndPort.indexOf(u']') > colon)
        colon = -1;
    const QStringView host = colon < 0 ? hostAndPort : hostAndPort.left(colon);
    if (isServiceHost(host, facts.serviceHosts))
        return hostAndPort.toString();
    return u"<host>"_s;
}

QString environmentValue(const char *name)
{
    return qEnvironmentVariable(name);
}

QStringList buildServiceHosts()
{
#ifdef KESTROVALE_CRASH_SERVICE_HOSTS
    return QString::fromUtf8(KESTROVALE_CRASH_SERVICE_HOSTS).split(u',', Qt::SkipEmptyParts);
#else
    return {};
#endif
}

QString thisLoginName()
{
    QString name = environmentValue("USER");
    if (name.isEmpty())
        name = environmentValue("LOGNAME");
    if (name.isEmpty()) {
        const QString home = QDir::homePath();
        name = home.section(u'/', -1);
    }
    return name;
}

} // namespace

const RedactionFacts &RedactionFacts::ofThisComputer()
{
    static const RedactionFacts facts{.homeFolder = QDir::homePath(),
                                      .temporaryFolder = QDir::tempPath(),
                                      .loginName = thisLoginName(),
                                      .hostName = QSysInfo::machineHostName(),
                                      .serviceHosts = buildServiceHosts()};
    return facts;
}

QString redact(const QString &text, const RedactionFacts &facts)
{
    static const EcmaRegex fileUri(u"\\bfile://\\S+");
    static const EcmaRegex url(u"\\b(https?|wss?)://([^\\s/]+)(/[^\\s\"\\x27]*)?");
    static const EcmaRegex email(u"[^\\s:/@]+@[^\\s@]+\\.[^\\s.@]+");
    static const EcmaRegex relativePath(u"(?<![\\w.:/~<>-])(?:~|\\.{1,2})/[^\\s\"\\x27]*");
    static const EcmaRegex pathToFile(u"(?<![\\w.:/])/(?:[^\\s/]+/)+[^/\\n]*?\\.[A-Za-z0-9]{1,8}(?![\\w])");
    static const EcmaRegex posixPath(u"(?<![\\w.:/])/(?:[^\\s/]+/)+[^\\s/]*");
    static const EcmaRegex windowsPath(u"\\b[A-Za-z]:\\\\(?:[^\\\\\\s\"]+\\\\)*[^\\\\\\s\"]*");
    // One segment with an extension that holds a letter ("plan.docx"), so
    // that numbers and versions ("3.14", "6.4.2") stay.
    static const EcmaRegex fileName(
        u"(?<![\\w.:/\\\\~<>@-])[\\w-]+(?:\\.[\\w-]+)*\\.[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*(?![\\w])(?!\\.\\w)");
    static const EcmaRegex ipv4(u"\\b\\d{1,3}(?:\\.\\d{1,3}){3}\\b");
    static const EcmaRegex ipv6(
        u"\\b(?:[0-9a-fA-F]{1,4}:){7}[0-9a-fA-F]{1,4}\\b"
        u"|\\b(?:[0-9a-fA-F]{1,4}:){1,7}:(?:[0-9a-fA-F]{1,4}:){0,6}[0-9a-fA-F]{1,4}\\b");

    QString result = replaceEvery(fileUri, text, u"<path>"_s);
    result = replaceEvery(url, result, [&facts](const EcmaRegex::Match &m) -> QString {
        return m.captured(1) + u"://"_s + addressHost(m.capturedView(2), facts) + u"/<path>"_s;
    });
    result = replaceEvery(email, result, u"<email>"_s);
    const KnownRootPaths knownRoots(facts);
    result = replaceEvery(knownRoots.quoted, result, [](const EcmaRegex::Match &m) -> QString {
        return m.captured(1) + keepExtension(m.capturedView(2)) + m.captured(1);
    });
    result = replaceEvery(knownRoots.bare, result, pathRule);
    result = replaceEvery(relativePath, result, pathRule);
    result = replaceEvery(pathToFile, result, pathRule);
    result = replaceEvery(posixPath, result, pathRule);
    result = replaceEvery(windowsPath, result, pathRule);
    result = replaceEvery(ipv4, result, u"<ip>"_s);
    result = replaceEvery(ipv6, result, u"<ip>"_s);
    result = replaceEvery(fileName, result, pathRule);
    // The host name first: it often holds the login name ("ann-laptop").
    result = replaceName(result, facts.hostName, u"<machine>"_s);
    result = replaceName(result, facts.loginName, u"<user>"_s);
    if (result.size() > redactedTextLimit)
        return result.left(redactedTextLimit) + QStringView(truncationMarker);
    return result;
}

namespace {

void redactTexts(OrderedJson &value, const RedactionFacts &facts)
{
    if (const auto text = jsonText(value)) {
        value = toJsonString(redact(*text, facts));
        return;
    }
    if (value.is_object() || value.is_array()) {
        for (auto &item : value)
            redactTexts(item, facts);
    }
}

} // namespace

void scrubBreadcrumb(CrashBreadcrumb &breadcrumb, const RedactionFacts &facts)
{
    if (breadcrumb.message)
        breadcrumb.message = redact(*breadcrumb.message, facts);
    redactTexts(breadcrumb.data, facts);
}

} // namespace kestrovale
