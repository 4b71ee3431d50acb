#pragma once
// "Report ": the viewer of plain-text reports. It opens and saves report
// files, styles, finds and moves text, and hands the text to the two printing
// roads (the print dialog, and raw printing through the printing system).
// frmSorting offers the twelve sort orders a text report can be written in.
#include <QDialog>
#include <QString>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace reports {

// Globals of the text reports.
struct TextReportState {
    QString gstrSortOrder;  // written by frmSorting; nothing reads it
    bool gbTextReportOpen = false;
};
TextReportState& textReportState();
void resetTextReportState();

// The twelve sort orders: option caption and the order text a text report
// takes (a comma list of columns).
struct SortOption {
    QString caption;
    QString order;
};
const std::vector<SortOption>& sortOptions();

class FrmEditor : public QDialog {
    Q_OBJECT
public:
    explicit FrmEditor(QWidget* parent = nullptr);

    // The one viewer of the program, made when first asked for; Exit closes
    // and deletes it.
    static FrmEditor* instance();

    // Opens a report file: UTF-8 when it reads as such, else the office's
    // 8-bit code page (Windows-1252). Save writes the text back in the same
    // encoding and with the same line ends. Both throw std::runtime_error.
    void loadFile(const QString& path);
    void saveFile(const QString& path) const;

    QToolBar* tbToolBar;
    QTextEdit* Edit_Box;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel1;

    // The toolbar's keys by name ("Open", "Bold", "Index", ...), and the
    // drop-down entries ("Dos", "Windows", "PayCode", ...).
    QToolButton* button(const QString& key) const;
    QAction* menuEntry(const QString& key) const;
    QAction* indexButton = nullptr;  // the toolbar's place of "Index"
    QAction* indexSeparator = nullptr;

public Q_SLOTS:
    void tbToolBar_ButtonClick(const QString& key);
    void tbToolBar_ButtonMenuClick(int tag);
    void Edit_Box_Change();
    void Edit_Box_SelChange();

private:
    void runButton(const QString& key);
    void toggleStyle(const QString& key);

    std::vector<QToolButton*> buttons_;
    std::vector<QAction*> entries_;
    // How the shown file was written, so that saving it changes no byte the
    // operator did not change.
    bool codePage_ = false;
    bool crLf_ = false;
};

class frmSorting : public QDialog {
    Q_OBJECT
public:
    explicit frmSorting(QWidget* parent = nullptr);

    std::vector<QRadioButton*> optSort;  // in the order of sortOptions()
    QPushButton* cmdOK;
    QPushButton* cmdClose;

public Q_SLOTS:
    void cmdOK_Click();
    void cmdClose_Click();
};

// The main window's "Editor": shows the viewer modally.
void openEditor();

}  // namespace reports
