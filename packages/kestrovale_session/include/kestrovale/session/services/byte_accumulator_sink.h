#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kestrovale {

/// Where a fetch puts the bytes it receives, piece by piece, in order.
class MediaByteSink
{
public:
    virtual ~MediaByteSink() = default;
    virtual void add(const QByteArray &piece) = 0;
};

/// Keeps every piece in memory as it came (shared, not copied) and joins
/// them when asked.
class ByteAccumulatorSink final : public MediaByteSink
{
public:
    void add(const QByteArray &piece) override;
    /// Every byte added so far.
    QByteArray bytes() const;
    qint64 size() const { return m_size; }

private:
    QList<QByteArray> m_pieces;
    qint64 m_size = 0;
};

} // namespace kestrovale
