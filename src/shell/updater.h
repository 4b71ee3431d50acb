#pragma once
// "Updates" and the login's check of the database's version: a database of an
// earlier version is brought to the declared schema by one run, all or
// nothing, while a window shows how far it is and takes all input.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace shell {

// The second database that "Updates" brings up beside the payroll database
// when the server holds it.
inline const QString kSecondDatabase = QStringLiteral("Feldanepay_QVN");
inline const QString kUpdatedMessage = QStringLiteral("Software Updated Successfully");
inline const QString kOlderDatabaseOnClient = QStringLiteral(
    "This database was made by an older version of the program: run Administrator > Updates on the "
    "server workstation first.");

// The run's window: application-modal while the run writes, so no other
// window takes input; Cancel (or closing it) stops the run, which rolls back.
class frmUpdates : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdates(QWidget* parent = nullptr);

    QLabel* lblDatabase;
    QProgressBar* Progress;
    QPushButton* cmdCancel;

    // Shows the database being brought up, from the beginning.
    void start(const QString& database);
    // Moves the bar and keeps the window painting; false once Cancel was
    // pressed.
    bool advance(int done, int total);
    // Says the run waits for another workstation and keeps the window
    // painting; false once Cancel was pressed.
    bool waiting();
    bool cancelled() const { return cancelled_; }
    // The run has ended: the window may close.
    void finished() { running_ = false; }

public Q_SLOTS:
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString database_;
    bool running_ = false;
    bool cancelled_ = false;
};

// The "Updates" command: the payroll database, then the second database when
// it exists, each in its own transaction; "Software Updated Successfully"
// only when both succeeded, the error otherwise. Nothing changes when either
// belongs to a newer version or the second cannot be opened.
void runUpdates();

// The login's check, before the user is looked up: true when the payroll
// database is of this version or was brought to it now. An older one is
// brought up on a server workstation; a client workstation, or a newer
// database, is told why and does not go on.
bool bringUpAtLogin(db::Connection& payroll);

// The second database's Form 16 constants, when it holds none, are the
// payroll database's; only the declared table's columns are copied.
void copyForm16Setup(db::Connection& from, db::Connection& to, const db::Schema& schema = db::Schema::instance());

}  // namespace shell
