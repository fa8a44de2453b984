#pragma once

#include <QList>
#include <QMarginsF>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrovale {

/// Where a list group stands: the display's safe area, which its side insets
/// keep clear of (the window's own, `safeAreaInsets`, when not given).
struct ListGroupSettings {
    std::optional<QMarginsF> safeArea;
};

/// A group of rows in the design package's look: 16 from the sides (more where
/// the safe area needs it), an optional header in capitals above, and the rows
/// in a column on a `surface` box with corners of radius 12 and the card
/// shadow. No separators between rows.
class KestrovaleListGroup : public QWidget
{
public:
    static constexpr double sideInset = 16.0;
    static constexpr double cornerRadius = 12.0;

    KestrovaleListGroup(std::optional<QString> header, QList<QWidget *> children, QWidget *parent = nullptr,
                        ListGroupSettings settings = {});

    /// The header as shown (null without one).
    QWidget *header() const { return m_header; }
    /// The box holding the rows.
    QWidget *box() const { return m_box; }
    QMarginsF outerInsets() const { return m_insets; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_header = nullptr;
    QWidget *m_box;
    QMarginsF m_insets;
};

} // namespace kestrovale
