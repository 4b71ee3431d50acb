// A window never reaches past its screen: one that can shrink is made to fit,
// one whose controls need more room shows them in a scroll area, and the
// controls keep working wherever they end up.
#include "platform/ui/screen_fit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The button lies inside the window's own rectangle once its scroll area
// (if any) has scrolled to it.
bool reachable(QWidget* window, QPushButton* button)
{
    // A window without the scroll area is judged as it stands. With zero margins the area scrolls
    // just far enough to show the button.
    if (auto* scroll = window->findChild<QScrollArea*>("fittedScroll"))
        scroll->ensureWidgetVisible(button, 0, 0);
    // Pending layout and scroll events must run first, or the button's position below could be a
    // stale one.
    QCoreApplication::processEvents();
    // The button may sit several parents deep, so its corner is mapped to the window's coordinates
    // before the rectangles are compared.
    return window->rect().contains(QRect(button->mapTo(window, QPoint()), button->size()));
}

// QWidget's width and height leave out the window frame, so the room must be the available area
// less the frame allowance; the last check pins that down.
void expectFits(QWidget* window)
{
    const QSize room = ui::roomFor(window);
    EXPECT_LE(window->width(), room.width());
    EXPECT_LE(window->height(), room.height());
    EXPECT_EQ(room, ui::availableArea(window).size().shrunkBy(ui::kFrameAllowance));
}

TEST(ScreenFit, ATallLaidOutWindowScrollsAndItsControlsStillWork)
{
    QDialog window;
    const QSize room = ui::roomFor(&window);
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    auto* tall = new QLabel(QStringLiteral("notes"), &window);
    // A minimum height 300 above the room keeps the layout from shrinking to fit, which leaves
    // scrolling as the one way out.
    tall->setMinimumHeight(room.height() + 300);
    auto* hidden = new QLineEdit(&window);  // loaded and saved, never shown
    hidden->setObjectName("hidden");
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setDefault(true);
    QObject::connect(save, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(tall);
    layout->addWidget(hidden);
    layout->addWidget(save);
    hidden->hide();
    auto* loose = new QLabel(QStringLiteral("placed by position"), &window);  // in no layout
    loose->move(5, 7);

    ui::fitToScreen(&window);
    window.show();
    // The key presses further down need the focus, which a widget gets only in an active window.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    expectFits(&window);
    auto* scroll = window.findChild<QScrollArea*>("fittedScroll");
    ASSERT_NE(scroll, nullptr);
    // Both the laid-out button and the label outside the layout must have moved into the scrolled
    // contents, at their old positions.
    EXPECT_TRUE(scroll->widget()->isAncestorOf(save));
    EXPECT_TRUE(scroll->widget()->isAncestorOf(loose));
    EXPECT_EQ(loose->pos(), QPoint(5, 7));
    // Qt hides a widget when it is given a new parent, so a control that was to be seen has to be
    // visible again after the move.
    EXPECT_TRUE(loose->isVisible());
    EXPECT_FALSE(hidden->isVisible()) << "a hidden control stays hidden";
    EXPECT_GE(scroll->widget()->height(), room.height() + 300) << "the controls keep their size";
    EXPECT_TRUE(reachable(&window, save));

    // Typing and the default button work as before.
    name->setFocus();
    QTest::keyClicks(name, "abc");
    EXPECT_EQ(name->text(), QStringLiteral("abc"));
    // Return in a line edit presses the dialog's default button, whose click is connected to
    // accept. The result shows that the button still serves the dialog from inside the scroll
    // area.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST(ScreenFit, AWindowOfFixedPositionsScrolls)
{
    QDialog window;
    const QSize room = ui::roomFor(&window);
    // A fixed size makes the minimum equal to the maximum, so the window cannot simply be resized.
    // The button ends 180 below the room's height, still inside the window's 200.
    window.setFixedSize(400, room.height() + 200);
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setGeometry(300, room.height() + 150, 80, 30);

    ui::fitToScreen(&window);
    window.show();
    QCoreApplication::processEvents();

    expectFits(&window);
    ASSERT_NE(window.findChild<QScrollArea*>("fittedScroll"), nullptr);
    EXPECT_EQ(save->pos(), QPoint(300, room.height() + 150));
    EXPECT_TRUE(reachable(&window, save));
}

TEST(ScreenFit, AWindowThatCanShrinkIsOnlyResizedAndOneThatFitsIsLeftAlone)
{
    QDialog big;
    const QSize room = ui::roomFor(&big);
    auto* layout = new QVBoxLayout(&big);
    layout->addWidget(new QLineEdit(&big));
    // One line edit needs little space, so the layout allows the cut of 100 each way.
    big.resize(room + QSize(100, 100));
    ui::fitToScreen(&big);
    EXPECT_EQ(big.size(), room);
    EXPECT_EQ(big.findChild<QScrollArea*>("fittedScroll"), nullptr);

    QDialog small;
    (new QVBoxLayout(&small))->addWidget(new QLineEdit(&small));
    small.resize(300, 200);
    ui::fitToScreen(&small);
    EXPECT_EQ(small.size(), QSize(300, 200));
    EXPECT_EQ(small.findChild<QScrollArea*>("fittedScroll"), nullptr);
}

TEST(ScreenFit, AWindowPlacedOffTheScreenIsMovedBackWithItsFrame)
{
    QDialog window;
    (new QVBoxLayout(&window))->addWidget(new QLineEdit(&window));
    window.resize(300, 200);
    const QRect area = ui::availableArea(&window);
    // The window is 300 by 200, so from here about 200 of its width and 150 of its height lie off
    // the screen.
    window.move(area.right() - 100, area.bottom() - 50);  // as a window's own code may place it
    ui::fitToScreen(&window);
    // The window is never shown and has no real frame to measure, so the allowance stands in for
    // it.
    const QRect frame(window.pos(), window.size().grownBy(ui::kFrameAllowance));
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
}

TEST(ScreenFit, TheMainWindowKeepsItsOwnLayout)
{
    QMainWindow window;
    auto* central = new QLabel(QStringLiteral("work"));
    // This is the same excess height that makes a dialog scroll, yet a QMainWindow must keep its
    // central widget and get no scroll area.
    central->setMinimumHeight(ui::roomFor(&window).height() + 100);
    window.setCentralWidget(central);
    ui::fitToScreen(&window);
    EXPECT_EQ(window.centralWidget(), central);
    EXPECT_EQ(window.findChild<QScrollArea*>("fittedScroll"), nullptr);
}

}  // namespace
