#pragma once

#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <optional>

class QPainter;

namespace kestrovale {

struct DeskColors;

/// A key cap: a shortcut text in the platform's wording, in the monospaced type
/// on a small rounded box. On a coloured ground (`onColor`) the box is a white
/// wash and the text `color` (or `text`) at 80 %; otherwise `fill2` and `text3`.
/// Takes no focus; the screen binds the shortcut itself.
class Kbd : public QWidget
{
public:
    static constexpr double cornerRadius = 5.0;
    static constexpr double horizontalInset = 5.0;
    static constexpr double verticalInset = 2.0;
    static constexpr double textSize = 11.0;
    static constexpr double letterSpacing = 0.22;

    explicit Kbd(QString label, QWidget *parent = nullptr);
    Kbd(QString label, bool onColor, std::optional<QRgb> color, QWidget *parent = nullptr);

    /// The shortcut with other platforms' key symbols in words: "⌘" and "⌃" →
    /// "Ctrl+", "⌥" → "Alt+", "⇧" → "Shift+", "↵" → "Enter".
    static QString forPlatform(QStringView shortcut);

    QString label() const { return m_label; }
    /// What the cap shows: `forPlatform` of the label.
    QString shownText() const { return forPlatform(m_label); }

    /// The cap's size for `label` (in its platform wording).
    static QSizeF capSize(const QString &label);
    /// Paints a cap for `label` with its top-left corner at `topLeft`: how
    /// painted controls show a key cap without a widget of its own.
    static void paintCap(QPainter &painter, QPointF topLeft, const QString &label, bool onColor,
                         std::optional<QRgb> color, const DeskColors &colors);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QFont capFont();

    QString m_label;
    bool m_onColor;
    std::optional<QRgb> m_color;
};

/// True when a Control or Meta key (either side) is among the keys held down: the
/// modifier that turns a key into a command.
bool isPrimaryModifierPressed(const QSet<Qt::Key> &held);

} // namespace kestrovale
