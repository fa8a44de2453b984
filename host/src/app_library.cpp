#include "kestrovale/host/app_library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

AppLibrary::AppLibrary() = default;
AppLibrary::~AppLibrary() = default;

QString AppLibrary::besideProgram()
{
    return QCoreApplication::applicationDirPath() + u"/data/libkestrovale_app.so"_s;
}

Result<std::shared_ptr<AppLibrary>, QString> AppLibrary::load(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QString(u"no app library at "_s + path);
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return QString(u"the app library does not load: "_s + library->errorString());
    const auto version = reinterpret_cast<KestrovaleHostApiVersionEntry>(
        library->resolve(AppEntry::hostApiVersionSymbol));
    if (!version)
        return QString(u"the app library does not say its version"_s);
    if (const int found = version(); found != kHostApiVersion)
        return u"the app library is of version %1, the host of version %2"_s.arg(found).arg(kHostApiVersion);
    auto app = std::make_shared<AppLibrary>();
    app->m_main = reinterpret_cast<KestrovaleEngineEntry>(library->resolve(AppEntry::mainSymbol));
    app->m_window = reinterpret_cast<KestrovaleEngineEntry>(library->resolve(AppEntry::windowSymbol));
    if (!app->m_main || !app->m_window)
        return QString(u"the app library lacks an entry point"_s);
    app->m_library = std::move(library);
    return app;
}

std::unique_ptr<QObject> AppLibrary::startMain(const EngineInit &init) const
{
    return std::unique_ptr<QObject>(m_main(&init));
}

std::unique_ptr<QObject> AppLibrary::startWindow(const EngineInit &init) const
{
    return std::unique_ptr<QObject>(m_window(&init));
}

} // namespace kestrovale::host
