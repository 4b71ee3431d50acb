#pragma once
#include <QDialog>

class QLabel;
class QTimer;
class QFrame;

namespace shell {

// The splash: sets the session defaults and gives way to the login after one
// second (`delayMs`; tests shorten it) or at the first key, whichever comes
// first.
class frmSplashlic : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;
    explicit frmSplashlic(QWidget* parent = nullptr, int delayMs = kDelayMs);

    QFrame* Picture1;
    QLabel* lblPlateform;
    QTimer* Timer1;

public Q_SLOTS:
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_KeyPress();
    void showLogin();
    bool loginShown_ = false;
};

}  // namespace shell
