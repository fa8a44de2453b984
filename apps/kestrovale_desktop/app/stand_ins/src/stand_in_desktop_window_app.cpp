/*
 * Fills a window with a dark page showing the app's name. The engine's start arguments set it up:
 * the first is the id, the second the kind, and the rest are items that may carry an accent colour
 * and the locale. The theme and locale scopes are installed on the widget itself, and painting
 * takes its colours from there.
 */
#include "kestrovale/stand_ins/stand_in_desktop_window_app.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

std::optional<QRgb> accentOf(const QStringList &items)
{
    for (const QString &item : items) {
        if (!item.startsWith(u"accent="))
            continue;
        bool ok = false;
        const qint64 value = item.mid(7).toLongLong(&ok);
        // The number is a whole ARGB value in decimal: accent=4278190335 gives 0xFF0000FF. An
        // unreadable or out of range item is passed over and the next one tried.
        if (ok && value >= 0 && value <= 0xFFFFFFFFLL)
            return QRgb(value);
    }
    return std::nullopt;
}

} // namespace

StandInDesktopWindowApp::StandInDesktopWindowApp(AppEngine &engine, QWidget *window) : QWidget(window)
{
    const QStringList &arguments = engine.arguments();
    // value() gives an empty string for an argument that is not there.
    m_id = arguments.value(0);
    m_kind = arguments.value(1);
    const QStringList items = arguments.mid(2);
    // Reading surfaces are dark whatever the app's theme.
    DeskThemeScope::install(this, DeskColors::forWindow(true, accentOf(items)));
    l10n::LocalizationScope::install(this, l10n::startArgumentLocale(items));
    if (window) {
        // A widget takes a single layout, so one already on the window is reused.
        auto *fill = window->layout() ? window->layout() : new QVBoxLayout(window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
}

StandInDesktopWindowApp::~StandInDesktopWindowApp() = default;

void StandInDesktopWindowApp::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.window));
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colors.text3));
    painter.drawText(rect(), Qt::AlignCenter, u"Kestrovale"_s);
}

} // namespace kestrovale
