#pragma once
// "Report Heading": which employee columns the salary registers print, one
// row of Y/N flags in TblReportHeader.
#include "platform/db/connection.h"

#include <QDialog>
#include <QStringList>
#include <map>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace reports {

// The flags by column (headerFlagColumns()); a flag is set when it reads
// exactly "Y". A table without a row gets the default row first (every
// flag but category and marital status set), and that row is what shows.
std::map<QString, bool> loadReportHeader(db::Connection& conn);
// Rewrites the table's one row from the flags, in one transaction.
void saveReportHeader(db::Connection& conn, const std::map<QString, bool>& flags);

class FrmReportHeading : public QDialog {
    Q_OBJECT
public:
    explicit FrmReportHeading(QWidget* parent = nullptr);
    // Reads the table; false (and the error shown) when it cannot.
    bool Form_Load();

    QLabel* lblHeading;
    QGroupBox* fraGeneral;                // "General Information"
    QGroupBox* fraPayroll;                // "Payroll Information", out of sight
    std::map<QString, QCheckBox*> boxes;  // by column
    QPushButton* cmdSave;
    QPushButton* cmdClose;

public Q_SLOTS:
    void cmdSave_Click();
    void cmdClose_Click();
};

void openReportHeading();

}  // namespace reports
