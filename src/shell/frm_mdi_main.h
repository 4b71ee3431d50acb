#pragma once
// The program's one main window: menus, shortcut buttons, toolbars and the
// area where child windows live.
#include <QMainWindow>
#include <QMap>

class QMdiArea;
class QMenu;
class QAction;
class QToolBar;
class QPushButton;
class QFrame;
class QGroupBox;

namespace shell {

class frmMdiMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMdiMain(QWidget* parent = nullptr);
    ~frmMdiMain() override;

    // Loading: runs once, right after the login shows the window.
    void Form_Load();
    // Closes without the quit question (a login that failed half way).
    void forceClose();

    QMenu* menu(const QString& name) const;
    QAction* menuEntry(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QAction* toolbarKey(QToolBar* toolbar, const QString& key) const;

    QMdiArea* mdiArea;
    QFrame* Picture1;
    QFrame* Picture3;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QToolBar* Toolbar1;
    QToolBar* Toolbar2;

    static frmMdiMain* instance();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, bool visible = true);
    QPushButton* addButton(QWidget* panel, const QString& name, const QString& caption);
    bool forceClose_ = false;
};

}  // namespace shell
