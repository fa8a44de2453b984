/*
 * Translates a raw key event into one of the player's keys, or into nothing when the key is not
 * for the player. Where a table of positions exists, the physical key decides first, so the letter
 * shortcuts stay in one place on the keyboard whatever its layout. Keys the table does not hold
 * fall back to their meaning, except those whose meaning depends on the layout. Shift and
 * auto-repeat travel along with the result for the receiver to judge.
 */
#include "kestrovale/media_pool/media_player_keys.h"

#include <QGuiApplication>

namespace kestrovale {

namespace {

MediaPlayerKey digit(int value)
{
    // Needs the enumerators digit0 to digit9 to be consecutive and in order.
    return MediaPlayerKey(int(MediaPlayerKey::digit0) + value);
}

bool isDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

// The keys whose meaning moves with the keyboard's layout: on a table's
// platform they count only at their own positions.
bool isPositionedKey(int key)
{
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || isDigitKey(key) || key == Qt::Key_Comma
        || key == Qt::Key_Period || key == Qt::Key_Less || key == Qt::Key_Greater;
}

std::optional<MediaPlayerKeyPress> byMeaning(int key, bool shift, bool autoRepeat)
{
    const auto press = [&](MediaPlayerKey which, bool withShift) {
        return std::optional<MediaPlayerKeyPress>(MediaPlayerKeyPress{which, withShift, autoRepeat});
    };
    if (isDigitKey(key))
        return press(digit(key - Qt::Key_0), shift);
    switch (key) {
    case Qt::Key_Escape:
        return press(MediaPlayerKey::escape, shift);
    case Qt::Key_Space:
        return press(MediaPlayerKey::space, shift);
    case Qt::Key_K:
        return press(MediaPlayerKey::k, shift);
    case Qt::Key_J:
        return press(MediaPlayerKey::j, shift);
    case Qt::Key_L:
        return press(MediaPlayerKey::l, shift);
    case Qt::Key_F:
        return press(MediaPlayerKey::f, shift);
    case Qt::Key_M:
        return press(MediaPlayerKey::m, shift);
    case Qt::Key_Comma:
        return press(MediaPlayerKey::comma, shift);
    case Qt::Key_Period:
        return press(MediaPlayerKey::period, shift);
    // What Shift makes of comma and period on most layouts.
    case Qt::Key_Less:
        return press(MediaPlayerKey::comma, true);
    case Qt::Key_Greater:
        return press(MediaPlayerKey::period, true);
    case Qt::Key_Left:
        return press(MediaPlayerKey::left, shift);
    case Qt::Key_Right:
        return press(MediaPlayerKey::right, shift);
    case Qt::Key_Up:
        return press(MediaPlayerKey::up, shift);
    case Qt::Key_Down:
        return press(MediaPlayerKey::down, shift);
    case Qt::Key_Home:
        return press(MediaPlayerKey::home, shift);
    case Qt::Key_End:
        return press(MediaPlayerKey::end, shift);
    default:
        return std::nullopt;
    }
}

} // namespace

MediaKeyPositions MediaKeyPositions::x11()
{
    MediaKeyPositions table;
    table.keys = {{44, MediaPlayerKey::j},     {45, MediaPlayerKey::k}, {46, MediaPlayerKey::l},
                  {41, MediaPlayerKey::f},     {58, MediaPlayerKey::m}, {59, MediaPlayerKey::comma},
                  {60, MediaPlayerKey::period}};
    // The top row runs 1 to 9, then 0.
    for (int value = 1; value <= 9; ++value)
        table.keys.insert(quint32(9 + value), digit(value));
    // Zero comes after 9 on the row, so it takes the code after 18 and cannot come from the loop's
    // 9 + value.
    table.keys.insert(19, MediaPlayerKey::digit0);
    table.keypad = {{90, digit(0)}, {87, digit(1)}, {88, digit(2)}, {89, digit(3)}, {83, digit(4)},
                    {84, digit(5)}, {85, digit(6)}, {79, digit(7)}, {80, digit(8)}, {81, digit(9)}};
    return table;
}

MediaKeyPositions MediaKeyPositions::forPlatform()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11();
    // An empty table makes readMediaPlayerKey go by meaning alone.
    return {};
}

std::optional<MediaPlayerKeyPress> readMediaPlayerKey(int logicalKey, quint32 scanCode,
                                                      Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                                      const MediaKeyPositions &positions)
{
    // Shortcuts with Meta, Control or Alt are left to others; Shift alone is allowed and reported.
    if (modifiers & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Events without a native scan code carry 0, and they too are read by meaning.
    if (scanCode != 0 && !positions.keys.isEmpty()) {
        // Position beats meaning: on a Dvorak layout the key at code 44 types H but still reads as
        // j.
        if (const auto found = positions.keys.constFind(scanCode); found != positions.keys.cend())
            return MediaPlayerKeyPress{*found, shift, autoRepeat};
        // With Num Lock off the keypad's digits are arrows, Home and End.
        if (const auto found = positions.keypad.constFind(scanCode);
            found != positions.keypad.cend() && isDigitKey(logicalKey))
            return MediaPlayerKeyPress{*found, shift, autoRepeat};
        // A letter, digit or comma-like key at a position outside the table is dropped, or one
        // action would sit on two keys. On AZERTY the M key has code 47 and is dropped, while the
        // comma key at 58 reads as m.
        if (isPositionedKey(logicalKey))
            return std::nullopt;
    }
    return byMeaning(logicalKey, shift, autoRepeat);
}

} // namespace kestrovale
