#include "kestrovale/design/theme/application_font.h"

#include <QApplication>
#include <QFont>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

QStringList uiFontFamilies()
{
    return {u"Noto Sans"_s, u"DejaVu Sans"_s, u"sans-serif"_s};
}

void installApplicationFont()
{
    QFont font = QApplication::font();
    font.setFamilies(uiFontFamilies());
    QApplication::setFont(font);
}

} // namespace kestrovale
