#include "kestrovale/design/tokens/display_case.h"

#include <optional>

namespace kestrovale {

namespace {

bool isGreek(char16_t unit)
{
    return (unit >= 0x0370 && unit <= 0x03FF) || (unit >= 0x1F00 && unit <= 0x1FFF);
}

/// The capital of a Greek letter whose accent the display drops.
std::optional<char16_t> displayCapital(char16_t unit)
{
    switch (unit) {
    case u'ά':
    case u'Ά':
        return u'Α';
    case u'έ':
    case u'Έ':
        return u'Ε';
    case u'ή':
    case u'Ή':
        return u'Η';
    case u'ί':
    case u'Ί':
        return u'Ι';
    case u'ό':
    case u'Ό':
        return u'Ο';
    case u'ύ':
    case u'Ύ':
        return u'Υ';
    case u'ώ':
    case u'Ώ':
        return u'Ω';
    case u'ΐ':
    case u'ϊ':
        return u'Ϊ';
    case u'ΰ':
    case u'ϋ':
        return u'Ϋ';
    default:
        return std::nullopt;
    }
}

/// An accented vowel after which ι or υ belongs to a diphthong; η and ω are not.
bool isDiphthongOpener(char16_t unit)
{
    switch (unit) {
    case u'ά':
    case u'έ':
    case u'ί':
    case u'ό':
    case u'ύ':
    case u'Ά':
    case u'Έ':
    case u'Ί':
    case u'Ό':
    case u'Ύ':
        return true;
    default:
        return false;
    }
}

/// The diaeresis form of a vowel that follows an opener.
std::optional<char16_t> dialytikaForm(char16_t unit)
{
    switch (unit) {
    case u'ι':
    case u'Ι':
        return u'Ϊ';
    case u'υ':
    case u'Υ':
        return u'Ϋ';
    default:
        return std::nullopt;
    }
}

} // namespace

QString DisplayCase::toDisplayUpperCase(QStringView text)
{
    bool hasGreek = false;
    for (const QChar unit : text)
        hasGreek = hasGreek || isGreek(unit.unicode());
    if (!hasGreek)
        return text.toString().toUpper();

    // Every Greek letter lies in the BMP, so walking UTF-16 units walks its code
    // points; surrogates have no entry and are copied.
    QString walked;
    walked.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const std::optional<char16_t> capital = displayCapital(unit);
        if (!capital) {
            walked.append(QChar(unit));
            continue;
        }
        walked.append(QChar(*capital));
        if (isDiphthongOpener(unit) && i + 1 < text.size()) {
            if (const std::optional<char16_t> follower = dialytikaForm(text[i + 1].unicode())) {
                walked.append(QChar(*follower));
                ++i;
            }
        }
    }
    return walked.toUpper();
}

} // namespace kestrovale
