#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kestrovale {

class ColorTween;

/// One choice of a segmented control.
template <typename T>
struct SegmentOption {
    T value;
    QString label;
    std::optional<QString> icon;
};

/// The segmented choice over values carried as QVariants; screens use the typed
/// `DeskSegmented<T>`. A track in `fill2` with the segments in a row (2 apart);
/// the selected one (its value equals `value`) has the raised `control` face,
/// moving in over 160 ms. A tap on a segment reports its value, also when it is
/// already selected; the owner sets the new value.
class DeskSegmentedBase : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int faceMs = 160;

    struct Segment {
        QVariant value;
        QString label;
        std::optional<QString> icon;
    };

    DeskSegmentedBase(QList<Segment> segments, QVariant value,
                      std::function<void(const QVariant &)> onChanged, bool compact, bool expand,
                      QWidget *parent);

    int count() const { return static_cast<int>(m_segments.size()); }
    /// The index of the selected segment, or -1 when no option has the value.
    int selectedIndex() const;
    /// Where segment `index` is drawn.
    QRectF segmentRect(int index) const;
    ColorTween *faceTween(int index) const { return m_faces.value(index); }
    bool compact() const { return m_compact; }
    bool expand() const { return m_expand; }

    void setCompact(bool compact);
    void setExpand(bool expand);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void setSegments(QList<Segment> segments);
    void setSelectedValue(QVariant value);
    void setChangeCallback(std::function<void(const QVariant &)> onChanged);
    const QVariant &selectedValue() const { return m_value; }

    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    QFont labelFont(bool selected) const;
    double naturalWidth(int index) const;
    void retarget();

    QList<Segment> m_segments;
    QVariant m_value;
    std::function<void(const QVariant &)> m_onChanged;
    bool m_compact;
    bool m_expand;
    QList<ColorTween *> m_faces;
};

/// The segmented choice over values of T (texts, flags, enumerations, ...),
/// compared with ==.
template <typename T>
class DeskSegmented : public DeskSegmentedBase
{
public:
    DeskSegmented(QList<SegmentOption<T>> options, T value, std::function<void(T)> onChanged,
                  bool compact = false, bool expand = false, QWidget *parent = nullptr)
        : DeskSegmentedBase(segmentsOf(options), QVariant::fromValue(value), wrap(std::move(onChanged)),
                            compact, expand, parent),
          m_options(std::move(options))
    {
    }

    T value() const { return selectedValue().template value<T>(); }
    const QList<SegmentOption<T>> &options() const { return m_options; }
    void setValue(T value) { setSelectedValue(QVariant::fromValue(value)); }
    void setOptions(QList<SegmentOption<T>> options)
    {
        m_options = std::move(options);
        setSegments(segmentsOf(m_options));
    }
    void setOnChanged(std::function<void(T)> onChanged) { setChangeCallback(wrap(std::move(onChanged))); }

private:
    static QList<Segment> segmentsOf(const QList<SegmentOption<T>> &options)
    {
        QList<Segment> segments;
        for (const SegmentOption<T> &option : options)
            segments.append({QVariant::fromValue(option.value), option.label, option.icon});
        return segments;
    }
    static std::function<void(const QVariant &)> wrap(std::function<void(T)> onChanged)
    {
        if (!onChanged)
            return {};
        return [onChanged = std::move(onChanged)](const QVariant &value) {
            onChanged(value.template value<T>());
        };
    }

    QList<SegmentOption<T>> m_options;
};

} // namespace kestrovale
