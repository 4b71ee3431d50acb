#pragma once
// "Machine.DBF Interface": the attendance summary written into Machine.DBF.
#include <QDate>
#include <QDialog>
#include <functional>

class QProgressBar;
class QPushButton;

namespace interfaces {

class Ostrelinterface : public QDialog {
    Q_OBJECT
public:
    explicit Ostrelinterface(QWidget* parent = nullptr);

    QPushButton* cmdinterface;
    QPushButton* Command1;
    QProgressBar* ProgressBar1;

    // The day the file carries (tests fix it).
    static void setToday(std::function<QDate()> today);

public Q_SLOTS:
    void cmdinterface_Click();
    void Command1_Click();
};

}  // namespace interfaces
