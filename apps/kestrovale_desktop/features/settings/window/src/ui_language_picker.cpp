#include "kestrovale/settings_window/ui_language_picker.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/language_names.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double chevronSize = 13;
constexpr double chevronGap = 5;

const QHash<QString, QString> &nativeNames()
{
    static const QHash<QString, QString> names{
        {u"ru"_s, u"Русский"_s},    {u"en"_s, u"English"_s},    {u"de"_s, u"Deutsch"_s},
        {u"es"_s, u"Español"_s},    {u"fr"_s, u"Français"_s},   {u"it"_s, u"Italiano"_s},
        {u"pt"_s, u"Português"_s},  {u"nl"_s, u"Nederlands"_s}, {u"pl"_s, u"Polski"_s},
        {u"uk"_s, u"Українська"_s}, {u"tr"_s, u"Türkçe"_s},     {u"sv"_s, u"Svenska"_s},
        {u"da"_s, u"Dansk"_s},      {u"fi"_s, u"Suomi"_s},      {u"cs"_s, u"Čeština"_s},
        {u"sk"_s, u"Slovenčina"_s}, {u"hr"_s, u"Hrvatski"_s},   {u"no"_s, u"Norsk bokmål"_s},
        {u"ro"_s, u"Română"_s},     {u"hu"_s, u"Magyar"_s},     {u"el"_s, u"Ελληνικά"_s},
        {u"hi"_s, u"हिन्दी"_s},      {u"vi"_s, u"Tiếng Việt"_s}, {u"eu"_s, u"Euskara"_s},
        {u"ca"_s, u"Català"_s},     {u"ka"_s, u"ქართული"_s},    {u"kk"_s, u"Қазақша"_s},
        {u"ky"_s, u"Кыргызча"_s},   {u"uz"_s, u"Oʻzbekcha"_s},
    };
    return names;
}

} // namespace

UiLanguagePicker::UiLanguagePicker(QString currentCode, std::function<void(const QString &)> onPicked,
                                   QWidget *parent)
    : DeskControl(parent), m_current(std::move(currentCode)), m_onPicked(std::move(onPicked))
{
    setObjectName(u"settings-ui-language"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

const QStringList &UiLanguagePicker::languageCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const QStringView code : {u"ca", u"cs", u"da", u"de", u"el", u"en", u"es", u"eu", u"fi", u"fr",
                                       u"hi", u"hr", u"hu", u"it", u"ka", u"kk", u"ky", u"nl", u"no", u"pl",
                                       u"pt", u"ro", u"ru", u"sk", u"sv", u"tr", u"uk", u"uz", u"vi"})
            list.append(l10n::canonicalLanguageCode(code));
        return list;
    }();
    return codes;
}

QString UiLanguagePicker::nameOf(const QString &code)
{
    return nativeNames().value(code, code.toUpper());
}

const QStringList &UiLanguagePicker::menuOrder()
{
    static const QStringList order = [] {
        QStringList codes = languageCodes();
        std::stable_sort(codes.begin(), codes.end(), [](const QString &left, const QString &right) {
            return compareLanguageNames(nameOf(left), nameOf(right)) < 0;
        });
        return codes;
    }();
    return order;
}

DeskMenu *UiLanguagePicker::openMenu()
{
    QList<DeskMenuAction> actions;
    for (const QString &code : menuOrder())
        actions.append(DeskMenuAction{.icon = code == m_current ? u"check"_s : QString(),
                                      .label = nameOf(code),
                                      .onSelected =
                                          [onPicked = m_onPicked, code] {
                                              if (onPicked)
                                                  onPicked(code);
                                          },
                                      .color = std::nullopt});
    return showDeskMenu(std::move(actions), this);
}

void UiLanguagePicker::tapped(QPointF)
{
    openMenu();
}

QFont UiLanguagePicker::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, deskButtonMetrics(DeskButtonSize::sm).labelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QSize UiLanguagePicker::sizeHint() const
{
    const DeskButtonMetrics metrics = deskButtonMetrics(DeskButtonSize::sm);
    const double text = QFontMetricsF(labelFont()).horizontalAdvance(label());
    return QSize(static_cast<int>(std::ceil(2 * metrics.horizontalInset + text + chevronGap + chevronSize)),
                 static_cast<int>(metrics.height));
}

void UiLanguagePicker::paintEvent(QPaintEvent *)
{
    // The tinted small button's face, with the chevron after the label.
    const DeskColors &colors = desk(this);
    const DeskButtonMetrics metrics = deskButtonMetrics(DeskButtonSize::sm);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor face = QColor::fromRgba(colors.accent);
    face.setAlphaF(isPressed() ? 0.24 : isHovered() ? 0.2 : 0.15);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), metrics.cornerRadius, metrics.cornerRadius);
    painter.fillPath(box, face);

    const QColor ink = QColor::fromRgba(colors.ink(colors.accent));
    const QRectF inside = QRectF(rect()).adjusted(metrics.horizontalInset, 0, -metrics.horizontalInset, 0);
    const QRectF text = inside.adjusted(0, 0, -(chevronGap + chevronSize), 0);
    painter.setFont(labelFont());
    painter.setPen(ink);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(labelFont()).elidedText(label(), Qt::ElideRight, text.width() + 0.5));
    paintVectorIcon(painter, deskIconPath(u"chevronDown"),
                    QPointF(inside.right() - chevronSize, (height() - chevronSize) / 2.0), chevronSize, ink,
                    iconGridStroke, false);
}

} // namespace kestrovale
