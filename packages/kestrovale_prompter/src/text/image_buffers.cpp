#include "text/image_buffers.h"

#include <QMutex>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kestrovale {

struct ImageBuffers::Buffer {
    ImageBuffers *owner = nullptr;
    uchar *bytes = nullptr;
    qsizetype capacity = 0;
};

struct ImageBuffers::State {
    qsizetype limit = 0;
    qsizetype kept = 0;
    std::vector<Buffer *> free; ///< by capacity, smallest first
    mutable QMutex mutex;       ///< images may be let go on any thread
};

ImageBuffers &ImageBuffers::shared()
{
    static auto *buffers = new ImageBuffers;
    return *buffers;
}

ImageBuffers::ImageBuffers(qsizetype keptBytes) : m_state(new State)
{
    m_state->limit = keptBytes;
}

ImageBuffers::~ImageBuffers()
{
    for (Buffer *buffer : m_state->free) {
        std::free(buffer->bytes);
        delete buffer;
    }
    delete m_state;
}

QImage ImageBuffers::image(QSize size, QImage::Format format)
{
    const qsizetype bytesPerLine = qsizetype(std::max(1, size.width())) * 4;
    const qsizetype needed = bytesPerLine * std::max(1, size.height());
    Buffer *buffer = nullptr;
    {
        QMutexLocker lock(&m_state->mutex);
        auto &free = m_state->free;
        // The smallest that fits, unless it is so much larger that it would
        // hold memory a smaller image does not use.
        const auto fits = std::lower_bound(free.begin(), free.end(), needed,
                                           [](const Buffer *b, qsizetype n) { return b->capacity < n; });
        if (fits != free.end() && (*fits)->capacity <= 2 * needed) {
            buffer = *fits;
            m_state->kept -= buffer->capacity;
            free.erase(fits);
        }
    }
    if (!buffer) {
        auto *bytes = static_cast<uchar *>(std::malloc(size_t(needed)));
        if (!bytes)
            return QImage();
        buffer = new Buffer{this, bytes, needed};
    }
    return QImage(buffer->bytes, size.width(), size.height(), bytesPerLine, format, &ImageBuffers::giveBack,
                  buffer);
}

void ImageBuffers::giveBack(void *info)
{
    auto *buffer = static_cast<Buffer *>(info);
    buffer->owner->keep(buffer);
}

void ImageBuffers::keep(Buffer *buffer)
{
    QMutexLocker lock(&m_state->mutex);
    auto &free = m_state->free;
    free.insert(std::upper_bound(free.begin(), free.end(), buffer,
                                 [](const Buffer *a, const Buffer *b) { return a->capacity < b->capacity; }),
                buffer);
    m_state->kept += buffer->capacity;
    // Over the limit, the largest go first: they are the rarest to fit again.
    while (m_state->kept > m_state->limit && !free.empty()) {
        Buffer *largest = free.back();
        free.pop_back();
        m_state->kept -= largest->capacity;
        std::free(largest->bytes);
        delete largest;
    }
}

qsizetype ImageBuffers::keptBytes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->kept;
}

qsizetype ImageBuffers::keptCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return qsizetype(m_state->free.size());
}

} // namespace kestrovale
