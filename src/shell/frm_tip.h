#pragma once
// The About box: the program's name, version and release, and who made it.
#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class frmTip : public QDialog {
    Q_OBJECT
public:
    explicit frmTip(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblRelease;
    QLabel* lblDeveloped;
    QLabel* lblDeveloper;
    QLabel* lblNote;
    QPushButton* OK;

public Q_SLOTS:
    void OK_Click();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace shell
