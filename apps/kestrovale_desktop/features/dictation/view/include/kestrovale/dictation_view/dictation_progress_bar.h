#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kestrovale {

/// The thin rounded bar of a pack being prepared, 4 high: the share done,
/// or, at 0, a sweep that runs without a value.
class DictationProgressBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 4;
    static constexpr int sweepMs = 1200;

    explicit DictationProgressBar(double fraction, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    bool indeterminate() const { return m_fraction <= 0; }
    /// The sweep, while it runs without a value (tests move it with setCurrentTime).
    QVariantAnimation *sweep() const { return m_sweep; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSweep();

    double m_fraction;
    QVariantAnimation *m_sweep = nullptr;
};

} // namespace kestrovale
