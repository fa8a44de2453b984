#pragma once

#include <QString>

#include <ostream>

// GoogleTest shows a QString as its UTF-8 text (and a QStringList as a list
// of them) instead of its bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
