#include "kestrovale/host/scheme_handler_entry.h"

#include "kestrovale/core/atomic_file.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

/// A URL scheme as RFC 3986 has it; anything else would break the entry's
/// MimeType list.
bool isSchemeName(const QString &scheme)
{
    if (scheme.isEmpty() || !scheme.front().isLetter() || scheme.front().unicode() > 0x7f)
        return false;
    for (const QChar unit : scheme) {
        const char16_t c = unit.unicode();
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'-' || c == u'.';
        if (!allowed)
            return false;
    }
    return true;
}

/// The program as one quoted argument of an Exec line: the quoting rules
/// first (a backslash before '"', '`', '$' and '\'), then the string rules
/// of the file (each '\' doubled), and '%' doubled so that it is no field
/// code.
std::optional<QString> execArgument(const QString &program)
{
    QString quoted = u"\""_s;
    for (const QChar unit : program) {
        if (unit.unicode() < 0x20 || unit.unicode() == 0x7f)
            return std::nullopt;
        if (unit == u'"' || unit == u'`' || unit == u'$')
            quoted += u"\\\\"_s + unit;
        else if (unit == u'\\')
            quoted += u"\\\\\\\\"_s;
        else if (unit == u'%')
            quoted += u"%%"_s;
        else
            quoted += unit;
    }
    return quoted + u'"';
}

QString dataHomeOf(const SchemeHandlerEntrySettings &settings)
{
    if (!settings.dataHome.isEmpty())
        return settings.dataHome;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void tellTheDesktop(const SchemeHandlerEntrySettings &settings, const QString &folder,
                    const QStringList &schemes)
{
    const auto find = settings.findProgram ? settings.findProgram : [](const QString &name) {
        return QStandardPaths::findExecutable(name);
    };
    const auto run = settings.runDetached ? settings.runDetached
                                          : [](const QString &program, const QStringList &arguments) {
                                                QProcess::startDetached(program, arguments);
                                            };
    if (const QString database = find(u"update-desktop-database"_s); !database.isEmpty())
        run(database, {folder});
    if (const QString mime = find(u"xdg-mime"_s); !mime.isEmpty()) {
        QStringList arguments{u"default"_s, kDesktopEntryName.toString()};
        for (const QString &scheme : schemes)
            arguments.append(u"x-scheme-handler/"_s + scheme);
        run(mime, arguments);
    }
}

} // namespace

std::optional<QByteArray> schemeHandlerEntryText(const QString &program, const QStringList &schemes)
{
    const std::optional<QString> exec = execArgument(program);
    if (!exec)
        return std::nullopt;
    QString mimeTypes;
    for (const QString &scheme : schemes) {
        if (isSchemeName(scheme))
            mimeTypes += u"x-scheme-handler/"_s + scheme.toLower() + u';';
    }
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Name=Kestrovale\n"
                         u"Exec="_s
        + *exec
        + u" %u\n"
          u"Terminal=false\n"
          u"NoDisplay=true\n"
          u"MimeType="_s
        + mimeTypes + u'\n';
    return text.toUtf8();
}

Result<SchemeHandlerEntryWrite, QString> writeSchemeHandlerEntry(const SchemeHandlerEntrySettings &settings)
{
    const std::optional<QByteArray> text = schemeHandlerEntryText(settings.program, settings.schemes);
    if (!text)
        return u"the program's path cannot stand in a desktop entry"_s;
    const QString dataHome = dataHomeOf(settings);
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        return u"no data folder of the user"_s;
    const std::shared_ptr<FileSystem> files = settings.files ? settings.files : FileSystem::system();
    const QString folder = QDir(dataHome).filePath(u"applications"_s);
    const QString target = QDir(folder).filePath(kDesktopEntryName.toString());
    if (const auto existing = files->read(target); existing && *existing == *text)
        return SchemeHandlerEntryWrite::unchanged;
    if (const auto made = files->createFolders(folder); !made)
        return made.error().message();
    const AtomicWrite write{.target = target, .temporary = target + u".tmp"_s, .bytes = *text};
    if (const auto written = writeFileAtomically(*files, write); !written)
        return written.error().message();
    QStringList schemes;
    for (const QString &scheme : settings.schemes) {
        if (isSchemeName(scheme))
            schemes.append(scheme.toLower());
    }
    tellTheDesktop(settings, folder, schemes);
    return SchemeHandlerEntryWrite::written;
}

} // namespace kestrovale::host
