#include "kestrovale/prompter/testing/fake_prompter_view_model.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter/controls/prompter_status_pill.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakePrompterViewModel;

namespace {

PrompterStrings englishStrings()
{
    PrompterStrings s;
    s.ready = QStringLiteral("Ready");
    s.tracking = QStringLiteral("Tracking");
    s.offScript = QStringLiteral("Off text");
    s.paused = QStringLiteral("Paused");
    s.voiceUnavailable = QStringLiteral("Voice unavailable");
    s.autoScrolling = QStringLiteral("Auto-scrolling");
    s.preparing = QStringLiteral("Preparing…");
    s.modeVoice = QStringLiteral("Voice");
    s.modeAuto = QStringLiteral("Auto");
    s.speedCaption = QStringLiteral("Speed");
    s.slower = QStringLiteral("Slower");
    s.faster = QStringLiteral("Faster");
    return s;
}

// Writes the four controls on every reading theme one under the other, for looking at.
TEST(PrompterControlsSheet, EveryThemeWithTheFourControls)
{
    const QSize rowSize(760, 150);
    const QList<ReadingTheme> &themes = ReadingTheme::presets();
    QImage sheet(QSize(rowSize.width(), rowSize.height() * themes.size()),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    int row = 0;
    for (const ReadingTheme &theme : themes) {
        FakePrompterViewModel model;
        model.phaseNow = row % 2 == 0 ? PrompterPhase::listening : PrompterPhase::paused;
        model.followerNow = row % 3 == 0 ? FollowerStatus::lost : FollowerStatus::tracking;
        model.speedNow = 0.5 + row * 0.5;
        QWidget surface;
        surface.setAutoFillBackground(true);
        QPalette palette = surface.palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(theme.bg));
        surface.setPalette(palette);
        ControlSurfaceTheme::install(&surface, theme);
        auto *layout = new QHBoxLayout(&surface);
        layout->addWidget(new PrompterStatusPill(&model, englishStrings(), &surface));
        layout->addWidget(new PrompterModeControl(&model, englishStrings(), 0.9, 48, &surface));
        layout->addWidget(new PrompterPlayButton(&model, &surface));
        layout->addWidget(new PrompterSpeedStepper(&model, englishStrings(), 0.9, 48, &surface));
        surface.resize(rowSize);
        surface.ensurePolished();
        layout->activate();
        painter.drawImage(QPoint(0, row * rowSize.height()), surface.grab().toImage());
        ++row;
    }
    painter.end();
    QDir().mkpath(QStringLiteral(KESTROVALE_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(KESTROVALE_SCREENSHOT_DIR "/prompter-controls.png")));
}

} // namespace
