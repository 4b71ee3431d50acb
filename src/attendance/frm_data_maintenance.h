#pragma once
// "Attendance Maintinance": one employee's captured month corrected figure
// by figure, then the next employee of the pay book.
#include "attendance/data_maintenance.h"

#include <QWidget>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberBox;
}

namespace attendance {

class frmDataMaintenance : public QWidget {
    Q_OBJECT
public:
    explicit frmDataMaintenance(QWidget* parent = nullptr);

    QLineEdit* txtPaycode;
    QDateEdit* txtDate;
    QLineEdit* txtCardNo;
    QLabel* lblEmpName;
    QLabel* lblDepartmentName;
    ui::NumberBox* txtDaysWorked;
    ui::NumberBox* txtWO;
    ui::NumberBox* txtHolidays;
    ui::NumberBox* txtAbsent;
    ui::NumberBox* txtOT;
    ui::NumberBox* txtLate;
    ui::NumberBox* txtEarly;
    ui::NumberBox* txtCL;
    ui::NumberBox* txtSL;
    ui::NumberBox* txtPLEL;
    ui::NumberBox* txtOtherLeave;
    ui::NumberBox* txtLateDays;
    ui::NumberBox* txtEarlyDays;
    QPushButton* cmdOk;
    QPushButton* cmdClose;

    // The figure boxes in the order of MonthFigures.
    const std::array<ui::NumberBox*, FigureCount>& figureBoxes() const { return boxes_; }
    // The position in the tab order that the month box's leave test reads.
    int tabIndexOf(const QWidget* w) const;

public Q_SLOTS:
    // The month box lost the focus to `next`.
    void txtDate_LostFocus(QWidget* next);
    void GetValues();
    void cmdOk_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadEmployee();
    void clearEmployee();
    MonthFigures figures() const;

    std::array<ui::NumberBox*, FigureCount> boxes_{};
    // What was loaded: the figures belong to this paycode and month.
    QString loadedPaycode_;
    QDate loadedMonth_;
    QString loadedLate_, loadedEarly_;
};

void openDataMaintenance();

}  // namespace attendance
