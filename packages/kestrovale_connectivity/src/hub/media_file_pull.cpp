#include "media_file_pull.h"

namespace kestrovale {

MediaFilePull::MediaFilePull(std::shared_ptr<FileSystem> files, QString file)
    : m_files(std::move(files)), m_file(std::move(file))
{
}

MediaFilePull::~MediaFilePull()
{
    discard();
}

std::optional<QString> MediaFilePull::open()
{
    const QString part = partFile();
    if (const auto removed = m_files->remove(part); !removed.ok() && !removed.error().isMissing())
        return removed.error().message();
    // A new file, never one a link at that name leads to.
    if (const auto made = m_files->writeNew(part, {}); !made.ok())
        return made.error().message();
    m_open = true;
    return std::nullopt;
}

void MediaFilePull::add(const QByteArray &piece)
{
    if (!m_open || m_writeError)
        return;
    if (const auto appended = m_files->append(partFile(), piece); !appended.ok())
        m_writeError = appended.error().message();
}

std::optional<QString> MediaFilePull::finish()
{
    if (!m_open)
        return QStringLiteral("no part file to finish for ") + m_file;
    std::optional<QString> error = m_writeError;
    if (!error) {
        if (const auto flushed = m_files->flushToDisk(partFile()); !flushed.ok())
            error = flushed.error().message();
    }
    if (!error) {
        if (const auto renamed = m_files->rename(partFile(), m_file, RenameMode::keepExisting); !renamed.ok())
            error = renamed.error().message();
    }
    if (error) {
        discard();
        return error;
    }
    m_open = false;
    return std::nullopt;
}

void MediaFilePull::discard()
{
    if (!m_open)
        return;
    m_open = false;
    m_files->remove(partFile());
}

} // namespace kestrovale
