#pragma once
// Creating the payroll database when the server lacks it.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QLabel;

namespace shell {

// The database a first start proposes: the name the attach has always offered.
inline const QString kProposedDatabaseName = QStringLiteral("QVPay");
inline const QString kDatabaseNameRule =
    QStringLiteral("Please enter the database name: letters, digits and _ , starting with a letter.");

// Letters, digits and "_", starting with a letter: a name every back end holds
// as it is typed.
bool isAcceptableDatabaseName(const QString& name);

// Makes sure the payroll database named in the settings exists, offering
// frmAttchDataBase when it does not. False when the program is ending. After
// a creation the settings' database name is the one the dialog created.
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
    QLabel* lblLocation;
    QPushButton* Browse;
    QPushButton* cmdOK;
    QPushButton* cmdClose;

public Q_SLOTS:
    void Browse_Click();
    void cmdOK_Click();
    void cmdClose_Click();
    void txtDatabases_Change(const QString& name);

private:
    // The file the location proposes for a name; the location follows the
    // typed name until the operator chooses another file.
    QString proposedLocation(const QString& name) const;
    QString followedName_;
};

}  // namespace shell
