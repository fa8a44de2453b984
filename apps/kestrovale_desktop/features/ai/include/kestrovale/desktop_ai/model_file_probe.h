#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

#include <QCoroTask>

namespace kestrovale {

/// How a model file fared when opened in a process of its own.
enum class ModelProbeVerdict {
    opened,       ///< the library loaded it
    refused,      ///< the library would not load it
    crashed,      ///< it ended the probe
    timedOut,     ///< it did not load in time (the probe was killed)
    probeMissing, ///< the probe program is not there
};

constexpr auto enumNamesOf(ModelProbeVerdict)
{
    return enumNameList(u"ModelProbeVerdict",
                        {u"opened", u"refused", u"crashed", u"timedOut", u"probeMissing"});
}

struct ModelFileProbe {
    /// The probe program (`kestrovale_llm_probe`).
    QString program;
    int timeoutMs = 120'000;

    /// `kestrovale_llm_probe` beside the running program.
    static ModelFileProbe besideTheProgram();
};

/// Opens a model file that no listed release vouches for in a short-lived
/// child process: the language library may end its whole process on a
/// malformed file, and then it ends only the probe.
QCoro::Task<ModelProbeVerdict> probeModelFileInChildProcess(QString modelPath, ModelFileProbe probe);

} // namespace kestrovale
