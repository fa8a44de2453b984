#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

/// One fact of the clip tab: the label at the left in the secondary colour,
/// cut with an ellipsis, and the value at the right in the monospaced style;
/// with an empty value the label alone, as a small heading.
class InfoRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 26;

    explicit InfoRow(QWidget *parent = nullptr);

    void setRow(const QString &label, const QString &value);
    const QString &label() const { return m_label; }
    const QString &value() const { return m_value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_value;
};

} // namespace kestrovale
