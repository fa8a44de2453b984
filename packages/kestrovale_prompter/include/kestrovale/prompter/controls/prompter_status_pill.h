#pragma once

#include "kestrovale/prompter/controls/prompter_model_builder.h"
#include "kestrovale/prompter/controls/status_glyph.h"

#include <QWidget>

namespace kestrovale {

class StatusGlyphDot;

/// What the follower is doing, as a coloured dot and a word on a pill-shaped
/// panel of the reading theme. A word that does not fit beside the dot is left
/// out whole rather than clipped; it stays the pill's accessible name.
class PrompterStatusPill : public QWidget
{
public:
    PrompterStatusPill(PrompterViewModel *model, PrompterStrings strings, QWidget *parent = nullptr);

    /// The glyph shown now.
    const PrompterStatusGlyph &glyph() const { return m_glyph; }
    /// The word is drawn beside the dot.
    bool wordShown() const;
    /// The side insets at the current width: 12, or 4 below 96 pixels.
    int sideInset() const;
    StatusGlyphDot *dot() const { return m_dot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *onState(QWidget *current, const PrompterStatusState &state);
    void applyGlyph();
    void placeDot();
    QFont wordFont() const;
    int wordWidth() const;

    PrompterStrings m_strings;
    PrompterStatusState m_state;
    PrompterStatusGlyph m_glyph;
    StatusGlyphDot *m_dot = nullptr;
    PrompterModelBuilder<PrompterStatusState> *m_builder = nullptr;
};

} // namespace kestrovale
