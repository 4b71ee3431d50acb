#include "payrun/loan_controls.h"

#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace payrun {

PaycodeBox::PaycodeBox(QLineEdit* box, int searchCaller, std::function<void(QWidget*)> leaving)
    : QObject(box), box_(box), caller_(searchCaller), leaving_(std::move(leaving))
{
    box->setMaxLength(10);
    box->installEventFilter(this);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(at);
        }
    });
}

bool PaycodeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        shell::g().gbSearchOpen = false;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            shell::g().gbSearchOpen = true;
            shell::g().gintSearchCaller = caller_;
            // Until the employee search is built this says so in its box.
            shell::openWindow(QStringLiteral("frmSearch"));
            shell::g().gbSearchOpen = false;
            return true;
        }
    } else if (watched == box_ && event->type() == QEvent::FocusOut && leaving_) {
        leaving_(QApplication::focusWidget());
    }
    return QObject::eventFilter(watched, event);
}

QString amountText(Paise paise)
{
    return QString::number(toRupees(paise), 'f', 2);
}

void showSchedule(QTableWidget* grid, const std::vector<ScheduleRow>& rows, bool withCash)
{
    QStringList headers{"MON_YEAR", "INST_AMT"};
    if (withCash)
        headers << "CASH_AMT";
    headers << "BALANCE_AMT";
    grid->clear();
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ScheduleRow& r = rows[static_cast<size_t>(i)];
        QStringList cells{r.month.toString("dd/MM/yyyy"), amountText(r.instalment)};
        if (withCash)
            cells << amountText(r.cash);
        cells << amountText(r.balance);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == 0)
                item->setData(Qt::UserRole, r.month);
            grid->setItem(i, c, item);
        }
    }
}

void showEmployee(const std::vector<QLabel*>& labels, const QStringList& values)
{
    for (size_t i = 0; i < labels.size() && i < static_cast<size_t>(values.size()); ++i)
        labels[i]->setText(values[static_cast<qsizetype>(i)]);
}

void placeWindow(QWidget* window, int left)
{
    auto* main = shell::frmMdiMain::instance();
    if (!main)
        return;
    window->adjustSize();
    if (left < 0)
        left = main->Picture3 ? main->Picture3->width() : 0;
    window->move(left, main->height() / 2 - window->height() / 2);
}

}  // namespace payrun
