#pragma once
// The company and department pickers: two tabs, each with an "Unselected" and
// a "Selected" list and four move buttons. FrmOptionuser picks what a user
// account may see; frmHolidayOption what a holiday applies to.
#include "platform/db/statement.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;
class QTabWidget;

namespace shell {

// One list pair and its four move buttons.
struct ListPair {
    QListWidget* source = nullptr;
    QListWidget* target = nullptr;
    QPushButton* addOne = nullptr;
    QPushButton* addAll = nullptr;
    QPushButton* removeOne = nullptr;
    QPushButton* removeAll = nullptr;
};

// The object names of a pair's lists and buttons.
struct ListPairNames {
    const char* source;
    const char* target;
    const char* addOne;
    const char* addAll;
    const char* removeOne;
    const char* removeAll;
};

// Adds a tab holding an "Unselected" and a "Selected" list (sorted, extended
// selection; the source single-selection when `singleSource`) and the move
// buttons ">", ">>", "<", "<<".
ListPair addListPairTab(QTabWidget* tabs, const QString& caption, const ListPairNames& names, bool singleSource);
// Moves entries on the buttons and on a double click; `afterMove` follows
// every move.
void wireListPair(QObject* context, const ListPair& pair, const std::function<void()>& afterMove = {});

// A list entry that shows a code with its name: "code - name".
QString codeEntry(const QString& code, const QString& name);
// The code of such an entry: its text before " - ", so that a code of one or
// two characters is whole; an entry without a name is all code.
QString entryCode(const QString& entry);

// Clears both lists and fills the source list from a two-column query (code,
// name) as "code - name", each entry keeping its whole code as its data
// (Qt::UserRole). `nameOf` gives the name part from the row when the query's
// second column is not it. A failing query is reported and leaves the pair empty.
void AddDataToSourceLists(QListWidget* source, QListWidget* target, const QString& sql, const db::Params& params = {},
                          const std::function<QString(const db::RowView&)>& nameOf = {});
// Moves the selected entries of `from` into `to` and sets the buttons.
void AddOneItem(QListWidget* from, QListWidget* to, QPushButton* fromOne, QPushButton* fromAll, QPushButton* toOne,
                QPushButton* toAll);
// Moves every entry of `from` into `to` and sets the buttons.
void AddAllItem(QListWidget* from, QListWidget* to, QPushButton* fromOne, QPushButton* fromAll, QPushButton* toOne,
                QPushButton* toAll);
// Moves the first source entry whose code is `code` into the target.
bool moveEntryByCode(QListWidget* from, QListWidget* to, const QString& code);

class FrmOptionuser : public QDialog {
    Q_OBJECT
public:
    // `userType` is the first letter of the type chosen in the rights window.
    explicit FrmOptionuser(const QString& userType, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QListWidget* LstCompanySource;
    QListWidget* LstCompanyTarget;
    QPushButton* CmdAddOneCompany;
    QPushButton* CmdAddAllCompany;
    QPushButton* CmdRemoveOneCompany;
    QPushButton* CmdRemoveAllCompanies;
    QListWidget* LstDepartmentsSource;
    QListWidget* LstDepartmentsTarget;
    QPushButton* CmdAddOneDepartment;
    QPushButton* CmdAddAllDepartments;
    QPushButton* CmdRemoveOneDepartment;
    QPushButton* CmdRemoveAllDepartments;
    QPushButton* cmdGenerate;
    QPushButton* cmdCancel;

    ListPair companies() const;
    ListPair departments() const;

    // Asks for a text and makes the first entry of the current tab's
    // Unselected list that contains it (case ignored) the current one; says
    // so when none does. No road of the dialogs calls it.
    void FindListText();

public Q_SLOTS:
    void cmdGenerate_Click();
    void cmdCancel_Click();
    // Reads the department lists again, keeping the selected departments.
    void listpopulation();

protected:
    FrmOptionuser(const QString& objectName, const QString& userType, bool quoted, QWidget* parent);
    void Form_Load();
    virtual void Set_Filter_Crystal();
    // The list's query with its values.
    db::Fragment companyQuery() const;
    db::Fragment departmentQuery() const;
    QString userType_;
    bool quoted_ = false;

private:
    void build();
    void wire(const ListPair& pair, bool companyTab);
};

// The holiday window's picker: opens with nothing selected and hands the codes
// back between apostrophes to the window that opened it, never through the
// session, so the rights window's picks never reach a holiday.
class frmHolidayOption : public FrmOptionuser {
    Q_OBJECT
public:
    explicit frmHolidayOption(QWidget* parent = nullptr);

    // Set by OK: "'C01','C02'", or "''" when nothing is picked.
    QString pickedCompanies;
    QString pickedDepartments;

protected:
    void Set_Filter_Crystal() override;
};

}  // namespace shell
