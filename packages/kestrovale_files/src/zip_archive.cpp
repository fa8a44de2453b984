#include "kestrovale/files/zip_archive.h"

#include <zip.h>

namespace kestrovale {

struct ZipArchive::Private {
    QByteArray bytes; ///< the archive reads from this buffer while it is open
    ZipLimits limits;
    zip_t *archive = nullptr;

    ~Private()
    {
        if (archive)
            zip_discard(archive);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Private> data) : d(std::move(data)) {}
ZipArchive::ZipArchive(ZipArchive &&) noexcept = default;
ZipArchive &ZipArchive::operator=(ZipArchive &&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::optional<ZipArchive> ZipArchive::open(QByteArray bytes, ZipLimits limits)
{
    // libzip reads an empty source as a new, empty archive.
    if (bytes.isEmpty())
        return std::nullopt;
    auto data = std::make_unique<Private>();
    data->bytes = std::move(bytes);
    data->limits = limits;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data->bytes.constData(), zip_uint64_t(data->bytes.size()),
                                                    0, &error);
    if (!source) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    data->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!data->archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    return ZipArchive(std::move(data));
}

Result<QByteArray, ZipEntryFault> ZipArchive::fileEntry(const QString &path) const
{
    const zip_int64_t count = zip_get_num_entries(d->archive, 0);
    const QByteArray wanted = path.toUtf8();
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *name = zip_get_name(d->archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        if (!name || wanted != name)
            continue;
        if (wanted.endsWith('/'))
            continue; // a folder
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(d->archive, zip_uint64_t(index), 0, &stat) != 0)
            return ZipEntryFault::unreadable;
        const qint64 limit = d->limits.maxEntryBytes;
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(limit))
            return ZipEntryFault::tooLarge;
        zip_file_t *file = zip_fopen_index(d->archive, zip_uint64_t(index), 0);
        if (!file)
            return ZipEntryFault::unreadable;
        // The stated size is only a hint: inflation is bounded by the limit.
        QByteArray content;
        if (stat.valid & ZIP_STAT_SIZE)
            content.reserve(qsizetype(stat.size));
        constexpr qsizetype kChunk = 64 * 1024;
        for (;;) {
            const qsizetype room = qMin<qint64>(kChunk, limit - content.size() + 1);
            const qsizetype at = content.size();
            content.resize(at + room);
            const zip_int64_t read = zip_fread(file, content.data() + at, zip_uint64_t(room));
            if (read < 0) {
                zip_fclose(file);
                return ZipEntryFault::unreadable;
            }
            content.resize(at + qsizetype(read));
            if (content.size() > limit) {
                zip_fclose(file);
                return ZipEntryFault::tooLarge;
            }
            if (read == 0)
                break;
        }
        zip_fclose(file);
        return content;
    }
    return ZipEntryFault::missing;
}

} // namespace kestrovale
