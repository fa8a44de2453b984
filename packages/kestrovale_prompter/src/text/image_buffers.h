#pragma once

#include <QImage>
#include <QSize>

namespace kestrovale {

/// Images whose pixels live in buffers handed back when the image goes and
/// handed out again for the next. A paragraph of large text at a pixel
/// ratio of 2 is an image of tens of megabytes; fresh memory for each costs
/// the kernel a page fault per 4 KB on first touch, about as long again as
/// drawing it.
class ImageBuffers
{
public:
    /// The one pool of the prompter text's images; never destroyed, so that
    /// images freed at exit still find it.
    static ImageBuffers &shared();

    explicit ImageBuffers(qsizetype keptBytes = 384 * 1024 * 1024);
    /// Every image it handed out must be gone by then.
    ~ImageBuffers();
    ImageBuffers(const ImageBuffers &) = delete;
    ImageBuffers &operator=(const ImageBuffers &) = delete;

    /// A 32-bit image of `size` (uninitialised), on a buffer given back
    /// earlier where one fits.
    QImage image(QSize size, QImage::Format format);

    /// Works towards `count` buffers of at least `bytes` kept ready, their
    /// memory touched, touching at most `touchBytes` a call: the first touch
    /// of a large buffer costs milliseconds, spread this way over the time
    /// between frames rather than paid by the frame that needs it. True when
    /// there was nothing left to do.
    bool prepare(qsizetype bytes, int count, qsizetype touchBytes);

    qsizetype keptBytes() const;
    qsizetype keptCount() const;
    /// The bytes of the images handed out and not given back yet.
    qsizetype lentBytes() const;

private:
    struct Buffer;
    static void giveBack(void *buffer);
    void giveBackLent(Buffer *buffer);
    void keep(Buffer *buffer);

    struct State;
    State *m_state;
};

} // namespace kestrovale
