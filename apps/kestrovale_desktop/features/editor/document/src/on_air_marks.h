#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrovale {

/// Where the reader is: a 1.5-pixel line in the accent across the body,
/// and 13 pixels above its start a 5 by 5 dot and a small label. The widget
/// reaches `labelRoom` above the line, so the label needs no room in the
/// row's layout; it lets the pointer through.
class OnAirLineMark : public QWidget
{
public:
    static constexpr int labelRoom = 14;
    static constexpr int height = labelRoom + 2;

    explicit OnAirLineMark(QWidget *parent);
    void setLook(const QColor &accent, const QString &label);
    /// The line across `width` with its top at `lineTop` (parent coordinates).
    void place(int left, double lineTop, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    QString m_label;
    double m_fraction = 0;
};

/// A layer of the page's ground over the field, as thick as the field's
/// row is faded; it lets the pointer through.
class FieldVeil : public QWidget
{
public:
    explicit FieldVeil(QWidget *parent);
    void setVeil(const QColor &ground, double alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_veil;
};

/// The wash over the word the voice is at; it lets the pointer through.
class VoiceWordMark : public QWidget
{
public:
    explicit VoiceWordMark(QWidget *parent);
    void setAccent(const QColor &accent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
};

} // namespace kestrovale
