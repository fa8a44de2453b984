/*
 * Lends malloc'ed buffers to QImages and takes them back through the image's cleanup function.
 * `image` takes a buffer from the free list or allocates one; when the image goes, `giveBack`
 * leads to `keep`, which files the buffer by capacity and trims the list to the limit. `prepare`
 * feeds the same list ahead of need, filling one buffer piece by piece over several calls. The
 * mutex guards the shared state and is not recursive, so `keep` must be called without holding it.
 */
#include "text/image_buffers.h"

#include <QMutex>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace kestrovale {

struct ImageBuffers::Buffer {
    // The cleanup function receives a single pointer, so the buffer itself has to know its pool.
    ImageBuffers *owner = nullptr;
    uchar *bytes = nullptr;
    qsizetype capacity = 0;

    static void release(Buffer *buffer)
    {
        std::free(buffer->bytes);
        delete buffer;
    }
};

struct ImageBuffers::State {
    qsizetype limit = 0;
    // `kept` is the total capacity of the buffers in `free`, and `lent` that of those under
    // images. The one in `preparing` counts in neither.
    qsizetype kept = 0;
    qsizetype lent = 0;
    std::vector<Buffer *> free;  ///< by capacity, smallest first
    Buffer *preparing = nullptr; ///< being touched, not yet lent
    qsizetype touched = 0;
    mutable QMutex mutex; ///< images may be let go on any thread

    /// Whether a buffer of `capacity` is handed out for `needed` bytes: it
    /// fits and holds no more than twice what a smaller image uses.
    static bool suits(qsizetype capacity, qsizetype needed)
    {
        // For 10 MB needed, capacities from 10 to 20 MB suit.
        return capacity >= needed && capacity <= 2 * needed;
    }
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
    for (Buffer *buffer : m_state->free)
        Buffer::release(buffer);
    if (m_state->preparing)
        Buffer::release(m_state->preparing);
    delete m_state;
}

QImage ImageBuffers::image(QSize size, QImage::Format format)
{
    // Four bytes a pixel, so only 32-bit formats match this layout: 1920 x 1080 takes 7680 bytes a
    // line and 8,294,400 in all.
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
        // Checking this one is enough: if the smallest that fits is over twice the need, those
        // after it are too.
        if (fits != free.end() && State::suits((*fits)->capacity, needed)) {
            buffer = *fits;
            m_state->kept -= buffer->capacity;
            free.erase(fits);
        }
    }
    // Allocated with the mutex released, so other threads need not wait for it. On failure the
    // caller gets a null image and no count has changed.
    if (!buffer) {
        auto *bytes = static_cast<uchar *>(std::malloc(size_t(needed)));
        if (!bytes)
            return QImage();
        buffer = new Buffer{this, bytes, needed};
    }
    {
        QMutexLocker lock(&m_state->mutex);
        // The capacity, not `needed`, since `giveBackLent` subtracts the capacity; a reused buffer
        // may be larger than the image on it.
        m_state->lent += buffer->capacity;
    }
    return QImage(buffer->bytes, size.width(), size.height(), bytesPerLine, format, &ImageBuffers::giveBack,
                  buffer);
}

void ImageBuffers::giveBack(void *info)
{
    auto *buffer = static_cast<Buffer *>(info);
    buffer->owner->giveBackLent(buffer);
}

void ImageBuffers::giveBackLent(Buffer *buffer)
{
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->lent -= buffer->capacity;
    }
    keep(buffer);
}

void ImageBuffers::keep(Buffer *buffer)
{
    QMutexLocker lock(&m_state->mutex);
    auto &free = m_state->free;
    // Keeps the list ascending, which the binary search in `image` and the trimming from the back
    // both rely on.
    free.insert(std::upper_bound(free.begin(), free.end(), buffer,
                                 [](const Buffer *a, const Buffer *b) { return a->capacity < b->capacity; }),
                buffer);
    m_state->kept += buffer->capacity;
    // Over the limit, the largest go first: they are the rarest to fit again.
    while (m_state->kept > m_state->limit && !free.empty()) {
        Buffer *largest = free.back();
        free.pop_back();
        m_state->kept -= largest->capacity;
        Buffer::release(largest);
    }
}

bool ImageBuffers::prepare(qsizetype bytes, int count, qsizetype touchBytes)
{
    if (bytes <= 0 || count <= 0 || touchBytes <= 0)
        return true;
    Buffer *ready = nullptr;
    {
        QMutexLocker lock(&m_state->mutex);
        // A reference into the state, so that assigning to it below changes `m_state->preparing`
        // itself.
        Buffer *&preparing = m_state->preparing;
        if (preparing && !State::suits(preparing->capacity, bytes)) {
            // The images grew or shrank out of its reach.
            Buffer::release(preparing);
            preparing = nullptr;
        }
        if (!preparing) {
            // Lent buffers do not count towards `count`, even if they are soon to come back.
            const auto suitable = std::count_if(m_state->free.cbegin(), m_state->free.cend(),
                                                [&](const Buffer *b) {
                                                    return State::suits(b->capacity, bytes);
                                                });
            if (suitable >= count)
                return true;
            auto *memory = static_cast<uchar *>(std::malloc(size_t(bytes)));
            // Reported as nothing left to do, so that a caller repeating until true does not go on
            // asking for memory that is not there.
            if (!memory)
                return true;
            preparing = new Buffer{this, memory, bytes};
            m_state->touched = 0;
        }
        // Writing makes the kernel give the pages now.
        const qsizetype piece = std::min(touchBytes, preparing->capacity - m_state->touched);
        std::memset(preparing->bytes + m_state->touched, 0, size_t(piece));
        m_state->touched += piece;
        // Fully touched, it leaves `preparing` under the lock but is filed after it, because
        // `keep` locks again.
        if (m_state->touched == preparing->capacity)
            ready = std::exchange(preparing, nullptr);
    }
    if (ready)
        keep(ready);
    // False even when this call finished a buffer; the next call counts the free ones afresh and
    // decides whether another is needed.
    return false;
}

qsizetype ImageBuffers::keptBytes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->kept;
}

qsizetype ImageBuffers::lentBytes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lent;
}

qsizetype ImageBuffers::keptCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return qsizetype(m_state->free.size());
}

} // namespace kestrovale
