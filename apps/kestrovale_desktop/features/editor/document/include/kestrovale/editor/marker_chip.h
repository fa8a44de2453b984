#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// The colours of the marker chips.
namespace ChipColors {
inline constexpr QRgb orange = 0xFFFF9F0A;
inline constexpr QRgb blue = 0xFF0A84FF;
} // namespace ChipColors

/// The reader chip's leading mark: a 7 x 7 dot (the other chips lead with a
/// `DeskIcon` glyph at size 12).
class ChipMark : public QWidget
{
public:
    /// An empty glyph name draws the dot.
    ChipMark(QRgb color, QString glyph, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    QString m_glyph;
};

/// A chip's text: size 12, semibold, in the readable ink of the chip colour.
class ChipLabel : public QWidget
{
public:
    ChipLabel(QString text, QRgb color, QWidget *parent = nullptr);
    void setText(const QString &text);
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QRgb m_color;
};

/// A circular 20 x 20 target holding the "close" glyph (11, stroke 2) in
/// the chip colour at 80 %, on a wash of it at 16 % while hovered.
class ChipRemove : public QWidget
{
public:
    ChipRemove(QRgb color, std::function<void()> action, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRgb m_color;
    std::function<void()> m_action;
    bool m_hovered = false;
};

/// The pill of one marker: 28 high, a ground of the chip colour at 12 %
/// and a 1-pixel border of it at 28 %; inside, the mark, 6, the label,
/// and with a remove action 3 and its `ChipRemove`.
class MarkerChip : public QWidget
{
public:
    static constexpr int height = 28;

    /// `label` becomes the chip's child; no remove action, no remove button.
    MarkerChip(QRgb color, const QString &glyph, QWidget *label, std::function<void()> remove,
               QWidget *parent = nullptr);
    QRgb color() const { return m_color; }
    QWidget *label() const { return m_label; }
    ChipRemove *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    QWidget *m_label;
    ChipRemove *m_remove = nullptr;
};

/// The button that adds a marker: a 30 x 28 pill with a border in the
/// separator colour, the hover fill under the pointer, the glyph (14,
/// stroke 2) in the tertiary text colour, and its tooltip.
class MarkerAddButton : public QWidget
{
public:
    MarkerAddButton(const QString &glyph, const QString &tooltip, std::function<void()> action,
                    QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QSize sizeHint() const override { return {30, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_glyph;
    std::function<void()> m_action;
    bool m_hovered = false;
};

} // namespace kestrovale
