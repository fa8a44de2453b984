#include "kestrovale/desk/tokens/upper_case.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

/// The unaccented letter of a Greek letter with tonos.
std::optional<char16_t> withoutTonos(char16_t unit)
{
    switch (unit) {
    case u'ά':
        return u'α';
    case u'έ':
        return u'ε';
    case u'ή':
        return u'η';
    case u'ί':
        return u'ι';
    case u'ό':
        return u'ο';
    case u'ύ':
        return u'υ';
    case u'ώ':
        return u'ω';
    case u'ΐ':
        return u'ϊ';
    case u'ΰ':
        return u'ϋ';
    case u'Ά':
        return u'Α';
    case u'Έ':
        return u'Ε';
    case u'Ή':
        return u'Η';
    case u'Ί':
        return u'Ι';
    case u'Ό':
        return u'Ο';
    case u'Ύ':
        return u'Υ';
    case u'Ώ':
        return u'Ω';
    default:
        return std::nullopt;
    }
}

} // namespace

QString upperCaseFor(QStringView text, QStringView language)
{
    QString result = text.toString();
    if (language == u"tr" || language == u"az") {
        result.replace(u'i', u'İ');
        result.replace(u'ı', u'I');
    } else if (language == u"el") {
        for (QChar &unit : result)
            if (const std::optional<char16_t> plain = withoutTonos(unit.unicode()))
                unit = QChar(*plain);
    }
    return result.toUpper();
}

QString upperCaseIn(const QWidget *widget, QStringView text)
{
    return upperCaseFor(text, displayLanguageOf(widget));
}

} // namespace kestrovale
