#pragma once

#include "kestrovale/core/enum_names.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrovale {

struct DeskColors;

/// The colourings of a status pill.
enum class PillTone { gray, accent, green, amber, blue, inverse };
constexpr auto enumNamesOf(PillTone)
{
    return enumNameList(u"PillTone", {u"gray", u"accent", u"green", u"amber", u"blue", u"inverse"});
}

/// A pill's ground and text colour in a palette.
struct PillColors {
    QRgb background = 0;
    QRgb foreground = 0;
};
PillColors pillColors(PillTone tone, const DeskColors &colors);

struct DeskPillOptions {
    std::optional<QString> icon;
    bool small = false;
    bool fit = false; ///< the label keeps to one line, ending in an ellipsis
};

/// A status pill: a capsule in the tone's colours with an optional icon and
/// the label at weight 600. Shows, does not react.
class DeskPill : public QWidget
{
public:
    DeskPill(QString label, PillTone tone, DeskPillOptions options = {}, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    PillTone tone() const { return m_tone; }
    const DeskPillOptions &options() const { return m_options; }
    void setLabel(const QString &label);
    void setTone(PillTone tone);
    void setIcon(std::optional<QString> icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_options.fit; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    QMarginsF insets() const;
    double iconSize() const;
    double lineHeight() const;
    double textHeightFor(double textWidth) const;

    QString m_label;
    PillTone m_tone;
    DeskPillOptions m_options;
};

} // namespace kestrovale
