#pragma once
// Creating the payroll database when the server lacks it.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QLabel;

namespace shell {

// Makes sure the payroll database named in the settings exists, offering
// frmAttchDataBase when it does not. False when the program is ending.
bool CheckPayrollDatabase();

// Creates the database (or, for SQLite, takes a copy of an existing database
// file) and every table the program declares. Throws db::Error.
void attachDatabase(const QString& databaseName, const QString& location);

class frmAttchDataBase : public QDialog {
    Q_OBJECT
public:
    explicit frmAttchDataBase(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLineEdit* txtserverName;
    QLineEdit* txtuserId;
    QLineEdit* txtPassword;
    QLineEdit* txtDatabases;
    QLineEdit* txtLocation;
    QPushButton* Browse;
    QPushButton* cmdOK;
    QPushButton* cmdClose;

public Q_SLOTS:
    void Browse_Click();
    void cmdOK_Click();
    void cmdClose_Click();
};

}  // namespace shell
