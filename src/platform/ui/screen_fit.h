#pragma once
// Every window fits the screen it opens on with its frame (title bar and
// borders): a laptop's 1366 x 768 included. A window is made no larger than
// the room it has; one whose controls cannot shrink that far shows them in a
// scroll area instead, so nothing (least of all its buttons) sits off screen.
// The window host fits every window it shows; the main window fits itself.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// What a window manager's title bar and borders add around a window. A frame
// is only known once a window is shown, and windows are fitted before that.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

// Where the window may lie, frame included: its screen's available geometry
// (without panels and task bars); for a child window of the main window's
// area, that area.
QRect availableArea(const QWidget* window);
// The largest size the window itself may take there.
QSize roomFor(const QWidget* window);

// Sizes the window to fit its room (a window that fits stays as it is) and
// moves a window placed by its own code back onto the area.
void fitToScreen(QWidget* window);

}  // namespace ui
