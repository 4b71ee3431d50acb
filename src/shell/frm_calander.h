#pragma once
// A small month calendar beside the main window.
#include <QDialog>

class QCalendarWidget;

namespace shell {

class frmCalander : public QDialog {
    Q_OBJECT
public:
    explicit frmCalander(QWidget* parent = nullptr);

    QCalendarWidget* MonthView1;

public slots:
    void Form_Load();
};

}  // namespace shell
