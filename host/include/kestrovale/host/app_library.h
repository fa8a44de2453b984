#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/app_entry.h"

#include <QObject>
#include <QString>

#include <memory>

class QLibrary;

namespace kestrovale::host {

/// The app library, loaded once and kept for the life of the process (the
/// engines' code lives in it): its version checked, its two entry points
/// resolved.
class AppLibrary
{
public:
    /// The reason when the file is missing, does not load, is of another
    /// version or lacks an entry point.
    static Result<std::shared_ptr<AppLibrary>, QString> load(const QString &path);

    /// "data/libkestrovale_app.so" beside the program.
    static QString besideProgram();

    /// The engines; null when the entry point could not make one.
    std::unique_ptr<QObject> startMain(const EngineInit &init) const;
    std::unique_ptr<QObject> startWindow(const EngineInit &init) const;

    AppLibrary();
    ~AppLibrary();

private:
    // Kept loaded: its destruction does not unload the code.
    std::unique_ptr<QLibrary> m_library;
    KestrovaleEngineEntry m_main = nullptr;
    KestrovaleEngineEntry m_window = nullptr;
};

} // namespace kestrovale::host
