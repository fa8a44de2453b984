/*
 * Collects byte pieces and joins them in order of arrival only when the whole is asked for.
 */
#include "kestrovale/session/services/byte_accumulator_sink.h"

namespace kestrovale {

void ByteAccumulatorSink::add(const QByteArray &piece)
{
    if (piece.isEmpty())
        return;
    m_pieces.append(piece);
    m_size += piece.size();
}

QByteArray ByteAccumulatorSink::bytes() const
{
    // A single piece is returned shared, without copying its bytes.
    if (m_pieces.size() == 1)
        return m_pieces.front();
    QByteArray joined;
    joined.reserve(static_cast<qsizetype>(m_size));
    for (const QByteArray &piece : m_pieces)
        joined.append(piece);
    return joined;
}

} // namespace kestrovale
