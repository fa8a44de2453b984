#pragma once

#include <QAbstractButton>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class HelpRowLayout;
class HitSlop;

/// The help glyph: a question mark in a circle, 18 pixels, in `color` or
/// `label3`, that explains something when tapped. Its tooltip and its
/// accessible name are `message`; for assistive technology it is one button
/// whose activation runs `onTap`. It can be hit in a 44 by 44 square around it.
/// Takes no keyboard focus.
class KestrovaleHelpGlyph : public QAbstractButton
{
public:
    static constexpr double glyphSize = 18.0;

    KestrovaleHelpGlyph(QString message, std::function<void()> onTap,
                        std::optional<QRgb> color = std::nullopt, QWidget *parent = nullptr);

    QString message() const { return m_message; }
    QRgb effectiveColor() const;
    HitSlop *hitSlop() const { return m_slop; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_message;
    std::optional<QRgb> m_color;
    HitSlop *m_slop;
};

/// A label with a help glyph at its start, kept together: side by side while
/// both fit (the glyph centred on the label, or, given `lineHeight`, on its
/// first line), the label under the glyph only when the width is narrower than
/// the glyph and the gap. The row can be hit 13 pixels before its start and up
/// to the 44-pixel touch height. Without a glyph it is the label alone.
class KestrovaleHelpLabel : public QWidget
{
public:
    static constexpr double glyphHeight = 18.0;

    KestrovaleHelpLabel(QWidget *glyph, QWidget *label, bool expand = false,
                        std::optional<double> lineHeight = std::nullopt, QWidget *parent = nullptr);

    QWidget *glyph() const { return m_glyph; }
    QWidget *label() const { return m_label; }
    /// The row's layout; null without a glyph.
    HelpRowLayout *rowLayout() const { return m_row; }
    HitSlop *hitSlop() const { return m_slop; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_glyph;
    QWidget *m_label;
    HelpRowLayout *m_row = nullptr;
    HitSlop *m_slop = nullptr;
};

} // namespace kestrovale
