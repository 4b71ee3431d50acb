/*
 * Shows a month calendar in a small tool window of fixed size, placed near the top left of the
 * primary screen with today's date selected.
 */
#include "shell/frm_calander.h"

#include <QCalendarWidget>
#include <QDate>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

frmCalander::frmCalander(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCalander");
    setWindowTitle("Calander");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing deletes the window, so a pointer kept to it must clear itself, as the main window's
    // QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    setAutoFillBackground(true);

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName("MonthView1");
    MonthView1->setGridVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MonthView1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Form_Load();
}

void frmCalander::Form_Load()
{
    // Top left of the screen, just below the main window's toolbars.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the origin is (0, 0), and the window goes to (0, 47).
    const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
    move(origin + QPoint(0, 47));
    MonthView1->setSelectedDate(QDate::currentDate());
}

}  // namespace shell
