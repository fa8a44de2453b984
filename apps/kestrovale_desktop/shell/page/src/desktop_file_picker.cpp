#include "kestrovale/shell_page/desktop_file_picker.h"

#include <QFileDialog>
#include <QPointer>

namespace kestrovale {

namespace {

class OpenFileDialog final : public DesktopFilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(QWidget *context, QString title) override
    {
        const QPointer<QWidget> screen(context);
        if (!screen)
            co_return std::nullopt;
        // No filter: a file the import or the link cannot read is told so
        // by its own notice, with a reason.
        const QString path = QFileDialog::getOpenFileName(screen, title);
        if (path.isEmpty())
            co_return std::nullopt;
        co_return path;
    }
};

} // namespace

std::shared_ptr<DesktopFilePicker> DesktopFilePicker::openDialog()
{
    return std::make_shared<OpenFileDialog>();
}

} // namespace kestrovale
