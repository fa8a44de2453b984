#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/read/prompter_display_settings.h"
#include "kestrovale/read/prompter_display_store.h"

#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

namespace kestrovale {

class DeskIconButton;
class PrompterFullScreen;
class MemberDisplayModel;
class PrompterDisplaySettingsHolder;
class PrompterMirror;
class PrompterText;
class ReadingLineHandle;
class ScreenVersionSurface;
class TokenizedScript;

/// What a display surface shows and works.
struct DisplaySurfaceInputs {
    /// The leader's read as this member sees it; owned by the caller, and
    /// must outlive the surface.
    MemberDisplayModel *model = nullptr;
    /// The display key under which this display's mirror and font scale are
    /// kept; none on the cast screen.
    std::optional<QString> displayScope;
    /// Closes the surface (the close button and Escape).
    std::function<void()> onClose;
    /// The window's full-screen switch, if it has one; must outlive the surface.
    PrompterFullScreen *fullScreen = nullptr;
};

/// The prompter screen of a display window (and of the cast screen): the
/// leader's script at the leader's position, follow mode and lead, drawn with
/// this display's own settings. It has no play, speed or seek controls; its
/// top bar (close, the connection pill, reading options, mirror) shows while
/// the pointer moves and hides 3200 ms after it rests. A waiting cover stands
/// in until a script with words arrived. F11 switches full screen, Escape
/// leaves it or closes the surface. Settings are saved through the main
/// window, which writes the preferences.
class DisplaySurface : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chromeHideMs = 3200;
    static constexpr int chromeFadeMs = 300;
    static constexpr int micNoticeMs = 4000;
    static constexpr double minFontScale = 0.6;
    static constexpr double maxFontScale = 1.8;

    DisplaySurface(AppEngine &engine, DisplaySurfaceInputs inputs, QWidget *parent = nullptr);

    /// A display window's close action: the host closes the window whose
    /// engine asks, over "kestrovale/windowhost".
    static std::function<void()> closeThroughWindowHost(AppEngine &engine);
    ~DisplaySurface() override;

    const PrompterDisplaySettings &settings() const;
    PrompterDisplaySettingsHolder *settingsHolder() const;
    const PrompterDisplayStore &store() const { return m_store; }

    bool chromeVisible() const { return m_chromeVisible; }
    /// The reading options sheet while it is open.
    TopSheet *optionsSheet() const { return m_sheet && !m_sheet->isClosing() ? m_sheet.data() : nullptr; }
    /// The connection pill's dot colour and text.
    QRgb statusColor() const;
    QString statusText() const;

    // Parts, for the window around it and for tests.
    PrompterMirror *mirror() const { return m_mirror; }
    /// The prompter text, while no version is on screen; else null.
    PrompterText *text() const;
    /// The version's page, while one is on screen; else null.
    ScreenVersionSurface *versionSurface() const;
    /// The reading line, while it shows; else null.
    ReadingLineHandle *readingLineHandle() const;
    /// The waiting cover, while it shows; else null.
    QWidget *waitingCover() const;
    QWidget *topBar() const { return m_topBar; }
    /// The microphone notice while it shows, and the voice-source glow while
    /// this computer listens; else null.
    QWidget *micNotice() const;
    QWidget *voiceSourceGlow() const;

    void openReadingOptions();
    void toggleMirror();
    /// Saves the settings through the store; they show at once.
    void persist(PrompterDisplaySettings settings);
    /// Stores the font scale, kept within 0.6 to 1.8.
    void setFontScale(double scale);
    /// Moves the reading line by a fraction of the height, kept within 0 to 1.
    void moveReadingLine(double change);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    void rebuild();
    void bumpChrome();
    void hideChrome();
    void setChromeShown(bool shown);
    void requestClose();
    void onSource();
    void placeLayers();

    AppEngine &m_engine;
    DisplaySurfaceInputs m_inputs;
    PrompterDisplayStore m_store;
    std::unique_ptr<Private> d;
    PrompterMirror *m_mirror = nullptr;
    QWidget *m_topBar = nullptr;
    QPointer<TopSheet> m_sheet;
    bool m_chromeVisible = false;
};

} // namespace kestrovale
