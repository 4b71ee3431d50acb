/*
 * Declares one window class that serves both the proposed and the final worksheet; the two
 * subclasses at the end merely choose the kind. The order of use is construct, Form_Load(), then
 * show, and a window whose Form_Load() returns false is to be deleted. Widgets belong to their Qt
 * parents, so the pointers here own nothing; sheet_ is the one object the window itself owns.
 */
#pragma once
// The Form 16 worksheet windows: three pages of boxes bound to a
// Form16Sheet. Typing sets the sheet, which runs the rules; every box the
// rules change shows its new text without running anything again.
#include "incometax/form16_sheet.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <memory>

class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace incometax {

class Form16Window : public QDialog {
    Q_OBJECT
public:
    Form16Window(Form16Kind kind, QWidget* parent);
    ~Form16Window() override;

    // Opening: placement, colours, page 1, the constants and the period.
    bool Form_Load();

    Form16Sheet& sheet() { return *sheet_; }
    // Gives null for a name this window has no box for.
    QLineEdit* box(const QString& name) const { return boxes_.value(name); }
    // 1, 2 or 3: the page whose frame shows.
    int page() const;

    // The boxes, by their control names; the proposed window's own boxes are
    // null in the final window.
    QLineEdit *txtPaycode, *txtCompName, *txtAddress1, *txtAddress2;
    // These point to the same widgets that boxes_ holds by name, so a box can be reached either
    // way.
    QLineEdit *txtEmpName, *txtDesignation, *txtPan, *txtTan;
    QLineEdit *txtTDS, *txtPanEmp, *txtAssessYear1, *txtAssessYear2;
    QLineEdit *txtGross, *txtConveyance, *txtHRA, *txtHraActPayed;
    QLineEdit *txtSum1, *txtSum2, *txtStandardDed, *txtEnterAll;
    QLineEdit *txtProfTax, *txtSum3, *txtSum4, *txtIncOther;
    QLineEdit *txtGrossTotalInc, *txtBasicB, *txtHraB, *txtConveyanceB;
    QLineEdit *txtLeaveSalaryB, *txtBonusB, *txtOthersB, *txtGrossTotalIncB;
    QLineEdit *txtMediclaim, *txtMediclaimQ, *txtMediclaimD, *txtDonation;
    QLineEdit *txtDonationQ, *txtDonationD, *txtIntHousing, *txtIntHousingQ;
    QLineEdit *txtIntHousingD, *txt9DMatter, *txt9DValue, *txt9DValueQ;
    QLineEdit *txt9DValueD, *txtTutionFees, *txtQuTutionFees, *txtDeductedTutionFee;
    QLineEdit *txtGrPensionPlan, *txtQuPensionPlan, *txtDedPensionPlan, *txtTotalDeductable;
    QLineEdit *txtMaxDeduction, *txtSum5, *txtTotalIncome, *txtTotalTax;
    QLineEdit *txtPf, *txtPfQ, *txtLIC, *txtLICQ;
    QLineEdit *txtNSC, *txtNSCQ, *txtIntNSC, *txtIntNSCQ;
    QLineEdit *txtPrincipalAmtHousing, *txtPrincipalAmtHousingQ, *txtEduAllowance, *txtEduAllowanceQ;
    QLineEdit *txtInvInBonds, *txtInvInBondsQ, *txt13GMatter, *txt13GValue;
    QLineEdit *txt13GValueQ, *txtSum6, *txtSum6Q, *txtSum6Final;
    QLineEdit *txt88AMatterA, *txt88AValueA, *txt88AValueAQ, *txt88AMatterB;
    QLineEdit *txt88AValueB, *txt88AValueBQ, *txtSum7, *txtSum7Q;
    QLineEdit *txtWomenTax, *txtWomenTaxQ, *txtSec89, *txtSum8;
    QLineEdit *txtSum9, *txtSurcharge, *txtserviceTax, *txtEducationTax;
    QLineEdit *txtSum10, *txtTaxDeducted, *txtlessunder16b, *txtSum11;
    // The two ends of the period. Changing either passes the date to the sheet, and the end may be
    // moved when the start changes.
    QDateEdit* dtpDateFrom;
    QDateEdit* dtpDateTo;
    // Cover the whole window when shown; with both hidden, page 1 is seen.
    QFrame* fraPage2;
    QFrame* fraPage3;
    QPushButton* cmdProcess;
    QPushButton* cmdRefresh;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;
    QPushButton* cmdNext;
    QPushButton* cmdRefresh2;
    QPushButton* cmdNext2;
    QPushButton* cmdBack;
    QPushButton* cmdAccept;
    QPushButton* cmdBack2;

    static const QColor kPlainColor;  // &H00C0C0C0&
    // The hex form runs blue, green, red: C0, E0, FF there is QColor(0xFF, 0xE0, 0xC0).
    static const QColor kHoverColor;  // &H00C0E0FF&
    // The colour painted under the pointer. Form_Load() sets it, so it holds no valid colour
    // before that.
    QColor selColor16;

public Q_SLOTS:
    void cmdProcess_Click();
    void cmdRefresh_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdNext2_Click();
    void cmdBack2_Click();
    void cmdAccept_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void ResetColor16();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ShowPage3();
    // Takes 1, 2 or 3 and sets the window title to match.
    void showPage(int page);
    // Refuses, with its message, a paycode outside the login.
    bool paycodeWithinLogin();
    // Shows a database error itself, so callers get no sign of failure.
    void recalculate();
    void showBox(const QString& box);
    // True lets the key through to the box.
    bool amountKey(QLineEdit* box, QKeyEvent* key) const;
    void leaving(const QString& box);
    std::vector<QPushButton*> buttons() const;

    // Its callbacks capture this window, so it must not be handed to an owner that outlives it.
    std::unique_ptr<Form16Sheet> sheet_;
    // Two maps filled together in the constructor and not changed afterwards: name to box for
    // showing the sheet's values, box to name for the event filter.
    QHash<QString, QLineEdit*> boxes_;
    QHash<QLineEdit*, QString> names_;
};

class frmForm16 : public Form16Window {
    Q_OBJECT
public:
    explicit frmForm16(QWidget* parent = nullptr);
};

class frmForm16Final : public Form16Window {
    Q_OBJECT
public:
    explicit frmForm16Final(QWidget* parent = nullptr);
};

void openForm16();
void openForm16Final();

}  // namespace incometax
