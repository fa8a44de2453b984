#pragma once

#include "kestrovale/read/prompter_display_settings.h"
#include "kestrovale/read/prompter_display_store.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QSlider;
class QVariantAnimation;
class QVBoxLayout;

namespace kestrovale {

class TopSheet;

/// The observable holder of the display settings a reading options sheet shows.
class PrompterDisplaySettingsHolder : public QObject
{
    Q_OBJECT

public:
    explicit PrompterDisplaySettingsHolder(PrompterDisplaySettings value = {}, QObject *parent = nullptr)
        : QObject(parent), m_value(std::move(value))
    {
    }
    const PrompterDisplaySettings &value() const { return m_value; }
    /// Notifies only when the value changes.
    void setValue(PrompterDisplaySettings value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    PrompterDisplaySettings m_value;
};

/// The rows of the reading options sheet: text size, colour theme, reading
/// mode and lead, reading line, and optionally how much chrome stays and how
/// solid the panels are. It stores nothing: every row hands a new value to
/// `onChanged` (and the wanted font scale to `onFontScale`) and the sheet
/// rebuilds from the holder when that changes.
class ReadingOptionsSheet : public QWidget
{
public:
    struct Options {
        std::function<void(PrompterDisplaySettings)> onChanged;
        std::function<void(double)> onFontScale;
        bool showControlOpacity = true;
        bool showChromeHiding = false;
    };

    /// `parent` must sit in a window with a localization scope: the rows are
    /// built at once.
    ReadingOptionsSheet(PrompterDisplaySettingsHolder *holder, Options options, QWidget *parent);

    /// The lead slider, while the reading mode has a lead; else null.
    QSlider *leadSlider() const;
    /// Where the lead row stands; its height opens and closes over 150 ms,
    /// which tests move with `leadMotion()->setCurrentTime`.
    QWidget *leadSlot() const;
    QVariantAnimation *leadMotion() const;
    /// A named row or control ("reading-theme-paper", "reading-mode-bionic",
    /// "lead-row", "chrome-row", "opacity-row", "font-larger", ...), or null.
    QWidget *part(const QString &name) const;

private:
    void rebuild();

    PrompterDisplaySettingsHolder *m_holder;
    Options m_options;
    QVBoxLayout *m_column;
    QWidget *m_leadSlot = nullptr;
    bool m_built = false;
};

/// Opens the sheet in a top sheet over `window`, titled "Reading options" and
/// coloured by the reading theme of the holder's current value; a theme picked
/// inside re-colours it at once.
TopSheet *showReadingOptionsSheet(QWidget *window, PrompterDisplaySettingsHolder *holder,
                                  ReadingOptionsSheet::Options options);

/// Puts each change into the holder and saves it at once through a
/// `PrompterDisplayStore` of `engine` (with the display window's `scope`),
/// without waiting: the saves land in the order made, and one that fails is
/// logged ("[prompter] reading options not saved: ") while the holder keeps
/// the value.
std::function<void(PrompterDisplaySettings)> storeEachChange(PrompterDisplaySettingsHolder *holder,
                                                             AppEngine *engine,
                                                             std::optional<QString> scope = std::nullopt);

} // namespace kestrovale
