#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/speech/engine_fault_diagnostics.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace kestrovale {

/// A crash report of an engine fault, as it would be filed.
struct FiledEngineFault {
    QString where; ///< "engine_" and the fault's token
    ReportTags tags;
    QStringList fingerprint;
    bool seen = false; ///< the user noticed the fault
    friend bool operator==(const FiledEngineFault &, const FiledEngineFault &) = default;
};

/// Where crash reports of engine faults go. Until the crash client exists
/// the desktop only records them (`RecordedEngineFaults`).
class EngineFaultFiling
{
public:
    virtual ~EngineFaultFiling() = default;
    virtual void file(const FiledEngineFault &report) = 0;
    /// A fault on the surface was explained by a circumstance of the user:
    /// a report offered there is no longer wanted.
    virtual void noteNotADefect(const QString &surfaceToken) = 0;
};

/// Keeps what was filed, in order, for the life of the process.
class RecordedEngineFaults final : public EngineFaultFiling
{
public:
    void file(const FiledEngineFault &report) override { m_filed.append(report); }
    void noteNotADefect(const QString &surfaceToken) override { m_notDefects.append(surfaceToken); }

    const QList<FiledEngineFault> &filed() const { return m_filed; }
    const QStringList &notDefects() const { return m_notDefects; }

private:
    QList<FiledEngineFault> m_filed;
    QStringList m_notDefects;
};

/// Counts every engine fault as a usage event and files the defects of the
/// app (not the user's circumstances) as crash reports.
class DesktopFaultReporter
{
public:
    static constexpr QStringView serviceKey = u"DesktopFaultReporter";

    /// `analytics` is the analytics gate; either may be null.
    DesktopFaultReporter(std::shared_ptr<Analytics> analytics, std::shared_ptr<EngineFaultFiling> filing);

    /// Never fails towards the caller.
    void report(const EngineFaultObservation &observation) const;

private:
    std::shared_ptr<Analytics> m_analytics;
    std::shared_ptr<EngineFaultFiling> m_filing;
};

} // namespace kestrovale
