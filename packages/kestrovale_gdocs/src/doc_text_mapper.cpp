#include "kestrovale/gdocs/doc_text_mapper.h"

#include <QStringList>

namespace kestrovale {

namespace {

bool isUnicodeSpace(QChar unit)
{
    return unit.isSpace();
}

} // namespace

QString DocTextMapper::toScriptText(const QString &exported)
{
    QString text = exported;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList paragraphs;
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype end = line.size();
        while (end > 0 && isUnicodeSpace(line[end - 1]))
            --end;
        if (end == 0)
            continue;
        paragraphs.append(line.first(end).toString());
    }
    return paragraphs.join(u"\n\n");
}

} // namespace kestrovale
