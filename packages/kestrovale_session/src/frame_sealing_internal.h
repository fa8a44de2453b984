#pragma once

#include "kestrovale/session/frame_sealing.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// The synchronous steps behind the frame functions, for callers in this
// package that run more than the cipher on one worker.
namespace kestrovale::frames {

std::optional<SealedFrame> sealNow(const QByteArray &key, const QByteArray &label, const QByteArray &nonce,
                                   const QByteArray &plaintext);
std::optional<QByteArray> openNow(const QByteArray &key, const QByteArray &label, const QString &nonceText,
                                  const QString &bodyText);
QString wireOf(const SealedFrame &frame);

/// `sealFrameWithNonce`, given as the wire text of its "enc" message, the
/// encoding done on the worker with the cipher.
QCoro::Task<std::optional<QString>> sealToWireWithNonce(QByteArray key, QByteArray label, QByteArray nonce,
                                                        QByteArray plaintext);

} // namespace kestrovale::frames
