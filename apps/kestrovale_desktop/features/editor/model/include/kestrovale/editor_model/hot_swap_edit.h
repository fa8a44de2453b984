#pragma once

#include <QChar>
#include <QString>

namespace kestrovale {

/// Whitespace, or one of the punctuation marks after which a word or a
/// sentence is finished.
bool isSettleBoundary(QChar character);
/// Where the changed part of `after` ends, in UTF-16 units: its length less
/// the suffix it shares with `before` beyond their common prefix.
qsizetype editCaretEnd(const QString &before, const QString &after);
/// An edit that leaves the text at a finished word (a boundary at the end
/// of the text or just before the end of the change), so a running read
/// may take it after a short pause rather than at the deadline.
bool isSettledHotSwapEdit(const QString &before, const QString &after);

} // namespace kestrovale
