#pragma once

#include <QStringView>

#include <vector>

namespace kestrovale {

/// The tokens of ECMAScript "\s+|\S+" from left to right: maximal runs of
/// white space (`isEcmaSpace`) and of everything else, which concatenate
/// back to the text. Views into `text`.
std::vector<QStringView> wordTokensOf(QStringView text);

} // namespace kestrovale
