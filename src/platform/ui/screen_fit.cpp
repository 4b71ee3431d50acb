#include "platform/ui/screen_fit.h"

#include "platform/ui/window_host.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

QSize framed(QSize size)
{
    return size.grownBy(kFrameAllowance);
}

// The least size the window's controls need: what its layout allows, or,
// for controls placed at fixed positions, the window's whole size.
QSize leastSize(QWidget* window)
{
    return window->layout() ? window->minimumSize() : window->minimumSize().expandedTo(window->size());
}

// Moves the window's controls into a scroll area that fills the window, at
// the size the window wanted for them.
void scrollContents(QWidget* window, QSize room)
{
    const QSize content = window->size().expandedTo(leastSize(window));
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("fittedContents"));
    if (QLayout* layout = window->layout())
        inner->setLayout(layout);  // takes the layout over with the controls it holds
    // Controls outside the layout (hidden ones, those placed by position)
    // go along, where they were.
    const bool shown = window->isVisible();
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c == inner || c->isWindow())
            continue;
        const QPoint at = c->pos();
        const bool visible = shown && !c->isHidden();
        c->setParent(inner);
        c->move(at);
        if (visible)
            c->show();
    }
    inner->setMinimumSize(content);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fittedScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    QSize wanted = content;
    if (content.height() > room.height())
        wanted.rwidth() += bar;
    if (wanted.width() > room.width())
        wanted.rheight() += bar;
    window->resize(wanted.boundedTo(room));
}

}  // namespace

QRect availableArea(const QWidget* window)
{
    if (!window->isWindow()) {
        if (QMdiArea* area = mdiArea(); area && area->isVisible())
            return area->viewport()->rect();
    }
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize roomFor(const QWidget* window)
{
    const QRect area = availableArea(window);
    return area.isEmpty() ? QSize() : area.size().shrunkBy(kFrameAllowance);
}

void fitToScreen(QWidget* window)
{
    if (!window)
        return;
    const QSize room = roomFor(window);
    if (room.isEmpty())
        return;
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();

    const QSize least = leastSize(window);
    if (least.width() <= room.width() && least.height() <= room.height()) {
        if (window->width() > room.width() || window->height() > room.height())
            window->resize(window->size().boundedTo(room));
    } else if (!qobject_cast<QMainWindow*>(window)) {
        // The main window's own layout stays; its panels scroll on their own.
        scrollContents(window, room);
    }

    // A window placed by its own code is moved back where its frame shows whole.
    if (window->isWindow() && window->testAttribute(Qt::WA_Moved)) {
        const QRect area = availableArea(window);
        const QSize outer = framed(window->size());
        QPoint at = window->pos();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
        if (at != window->pos())
            window->move(at);
    }
}

}  // namespace ui
