#pragma once

#include <QStringView>

namespace kestrovale {

/// Where crash reports go, as the rest of the app asks for it.
class CrashReporter
{
public:
    static constexpr QStringView serviceKey = u"CrashReporter";
    virtual ~CrashReporter() = default;
    /// A report would leave the computer now.
    virtual bool sending() const = 0;
};

} // namespace kestrovale
