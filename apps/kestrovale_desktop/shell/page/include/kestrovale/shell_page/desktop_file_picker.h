#pragma once

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

/// Lets the user pick one file to open, of any type: the file itself says
/// whether it can be read. Registered under its key where a test or a
/// platform picks otherwise; the page falls back to `openDialog`.
class DesktopFilePicker
{
public:
    static constexpr QStringView serviceKey = u"DesktopFilePicker";

    virtual ~DesktopFilePicker() = default;

    /// The path picked over `context`'s window, titled `title`; none when
    /// the user dismissed the picker.
    virtual QCoro::Task<std::optional<QString>> pickFile(QWidget *context, QString title) = 0;

    /// The platform's file open dialog.
    static std::shared_ptr<DesktopFilePicker> openDialog();
};

} // namespace kestrovale
