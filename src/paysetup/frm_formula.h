#pragma once
// The formula editor: writes a pay formula under a free code or changes a
// stored one. The master browser opens it after Append or Modify.
#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace shell {
class MasterBrowser;
}
namespace db {
class Connection;
}

namespace paysetup {

// Said when a formula the editor is to change is no longer stored.
QString formulaGoneText(const QString& code);
// Two workstations were offered the same free code; the later Save is told.
QString formulaTakenText(const QString& code);
// Said when Append finds every code "A" to "Z" in use.
extern const QString kAllFormulaCodesUsed;
inline const QString kFormulaEmpty = QStringLiteral("Formula should not be empty");
// Said before the engine's description of a formula that cannot be computed.
inline const QString kFormulaNotComputable = QStringLiteral("Formula not correct, ");

class frmFormula : public QDialog {
    Q_OBJECT
public:
    // `browser` is the master browser that opened the window; nullptr opens
    // it on its own, for a new formula.
    explicit frmFormula(shell::MasterBrowser* browser, QWidget* parent = nullptr);

    // Reads the codes, the formula to change and the head names. False when
    // there is nothing to edit (every code in use for a new formula, or the
    // formula to change has gone); the operator has been told why.
    bool Form_Load();

    QComboBox* cboFormulaCode;
    QLineEdit* txtFormula;
    // Operand buttons, by their control names.
    QPushButton* cmdBasic;
    QPushButton* cmdDA;
    QPushButton* cmdHRA;
    QPushButton* cmdPF;
    QPushButton* cmdFPF;
    QPushButton* cmdESI;
    QPushButton* cmdPRE;
    QPushButton* cmdABS;
    QPushButton* cmdHld;
    QPushButton* cmdLATE;
    QPushButton* cmdEARLY;
    QPushButton* cmdOT;
    QPushButton* cmdCL;
    QPushButton* cmdSL;
    QPushButton* cmdPL_EL;
    QPushButton* cmdOTHER_LV;
    QPushButton* cmdLEAVE;
    QPushButton* cmdTDAYS;
    QPushButton* cmdT_LATE;
    QPushButton* cmdT_EARLY;
    QPushButton* cmdMON_DAY;
    QPushButton* cmdOT_RATE;
    QPushButton* cmdPfMax;
    // "(", ")", "/", "*", "-", "+" (named cmdOperator0 to cmdOperator5).
    std::array<QPushButton*, 6> cmdOperator{};
    // Earning heads 1 to 10 and a last button without caption (cmdEarn0 to
    // cmdEarn10); deduction heads 1 to 10 (cmdDeduct0 to cmdDeduct9).
    std::array<QPushButton*, 11> cmdEarn{};
    std::array<QPushButton*, 10> cmdDeduct{};
    QPushButton* cmdClear;
    QPushButton* cmdOk;
    QPushButton* cmdClose;

public Q_SLOTS:
    void cmdOk_Click();
    void cmdClose_Click();
    void cmdClear_Click();
    void cmdEarn_Click(int index);
    void cmdDeduct_Click(int index);
    void txtFormula_Change(const QString& typed);

private:
    void append(const QString& text);
    // Whether the engine can compute the formula; says why not.
    bool computable(db::Connection& conn, const QString& code, const QString& normalised);
    void Form_Unload();
    shell::MasterBrowser* browser_;
    bool modeNew_ = true;
    bool unloaded_ = false;
};

// Opens the editor the way the master browser's Append and Modify do.
void openFormulaEditor();

}  // namespace paysetup
