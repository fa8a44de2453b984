/*
 * Registers the first screen's state and script library with the engine, making the support folder
 * before the library that lives in it.
 */
#include "first_screen_services.h"

#include "kestrovale/core/support_folders.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<void> configureFirstScreenServices(AppEngine &engine)
{
    ServiceLocator &services = engine.services();
    services.add(std::make_shared<DesktopAppState>(engine.preferences()));

    const QString support = applicationSupportFolder();
    // mkpath also succeeds when the folder is already there. The throw is stored in the task and
    // reaches whoever awaits it.
    if (!QDir().mkpath(support))
        throw std::runtime_error("the folder for Kestrovale's files cannot be made: " + support.toStdString());
    auto library = std::make_shared<FileScriptRepository>(support + u"/scripts"_s,
                                                          FileScriptRepositorySettings::library({}));
    // One object under two types, so both lookups share the same library.
    services.addAs<ScriptRepository>(library);
    services.add(library);
    co_return;
}

} // namespace kestrovale
