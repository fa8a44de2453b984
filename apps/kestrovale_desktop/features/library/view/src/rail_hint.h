#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

/// A short explanation under a part of the rail: 11 px in the muted text
/// colour, wrapped to the width, lines 1.3 times the size apart.
class RailHint final : public QWidget
{
public:
    static constexpr double textSize = 11;
    static constexpr double lineHeight = 1.3;

    explicit RailHint(QString text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
};

} // namespace kestrovale
