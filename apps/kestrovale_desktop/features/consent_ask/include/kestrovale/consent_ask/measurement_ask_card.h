#pragma once

#include <QStringView>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// The measurement question as a desk card of a fixed size: a column that
/// scrolls when the words run longer than the card (the title, why the data
/// matters, what is measured and what never is, that it is not anonymous,
/// who keeps it, that the answer can change later, and a link to the policy
/// page, only with `openPolicy`), and under a thin line the answers
/// "Don’t share" and "Share usage data" at its end, always in view. The
/// card answers through `onAnswer`: true to measure. The widget is the
/// card's content; `context` gives the palette and the texts.
class MeasurementAskCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 560;
    static constexpr double cardHeight = 560;

    MeasurementAskCard(std::function<void(bool measuring)> onAnswer, std::function<void()> openPolicy,
                       QWidget *context);

    /// A keyed part ("measurement.ask.accept", "measurement.ask.scroll",
    /// ...), or null.
    QWidget *part(QStringView key) const;
};

} // namespace kestrovale
