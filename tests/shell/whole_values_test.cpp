// Boxes and grid columns show the longest value their column can hold
// whole: Leave Encash's days, Form 16's names, the new payroll interface's
// dates and the machine list's location, each measured with the box's own
// font against the text it has room for.
#include "incometax/frm_form16.h"
#include "interfaces/frm_datainterface.h"
#include "masters/frm_browse.h"
#include "platform/db/schema.h"
#include "platform/ui/number_box.h"
#include "platform/ui/screen_fit.h"
#include "settlement/frm_leave_encash.h"
#include "shell/globals.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTableView>

namespace {

// A value of `size` characters as a column of names or places holds it:
// capitals, blanks and punctuation, as the offices type them.
QString longest(int size)
{
    QString text;
    while (text.size() < size)
        text += QStringLiteral("MAIN GATE D'SOUZA CARROWBY TEXTILES PVT LTD BHIWANDI WORKS ");
    return text.left(size);
}

int declared(const char* table, const char* column)
{
    const db::Table* t = db::Schema::instance().find(QString::fromLatin1(table));
    const db::Column* c = t ? t->column(QString::fromLatin1(column)) : nullptr;
    return c ? c->size : 0;
}

// The width a line edit gives its text: inside its frame, less its text
// margins and the two pixels it keeps on either side.
int roomForText(QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    return r.width() - 2 * 2;
}

void expectWhole(QLineEdit* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    const int needed = QFontMetrics(box->font()).horizontalAdvance(text);
    EXPECT_GE(roomForText(box), needed) << box->objectName().toStdString() << " cuts \"" << text.toStdString() << "\" ("
                                        << text.size() << " characters)";
}

void showFitted(QWidget* window)
{
    ui::fitToScreen(window);
    window->show();
    QCoreApplication::processEvents();
}

class WholeValues : public test::DbTest {
protected:
    void TearDown() override
    {
        test::closeAllWindows();
        DbTest::TearDown();
    }
};

TEST_F(WholeValues, Form16NamesAddressesAndNumbers)
{
    struct Case {
        const char* box;
        int size;  // characters the box can be given
    };
    // The boxes filled from the masters, at their columns' declared widths;
    // each address line is 45 characters of the address.
    const Case cases[] = {
        {"txtPaycode", declared("tblEmployee", "PAYCODE")},
        {"txtCompName", declared("tblCompany", "COMPANYNAME")},
        {"txtAddress1", 45},
        {"txtAddress2", 45},
        {"txtEmpName", declared("tblEmployee", "EMPNAME")},
        {"txtDesignation", declared("tblGrade", "GradeNAME")},
        {"txtPan", declared("tblCompany", "PANNUM")},
        {"txtTan", declared("tblCompany", "TANNUMBER")},
        {"txtTDS", declared("tblCompany", "TDSCIRCLE")},
        {"txtPanEmp", declared("pay_master", "VPAN_NO")},
    };
    for (const incometax::Form16Kind kind : {incometax::Form16Kind::Proposed, incometax::Form16Kind::Final}) {
        auto* w = new incometax::Form16Window(kind, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose);
        ASSERT_TRUE(w->Form_Load());
        showFitted(w);
        for (const Case& c : cases) {
            SCOPED_TRACE(w->objectName().toStdString());
            ASSERT_GT(c.size, 0) << c.box;
            expectWhole(w->findChild<QLineEdit*>(c.box), longest(c.size));
        }
        w->close();
    }
}

// The window opens with no leave line shown; the lines of the employee
// looked up appear in it afterwards, their days at their widest.
TEST_F(WholeValues, LeaveEncashBalancesAndDays)
{
    auto* w = new settlement::frmLeaveEncash;
    w->setAttribute(Qt::WA_DeleteOnClose);
    showFitted(w);
    w->lblLeaveAccured[0]->setText("EL - EARNED LEAVE");
    w->lblLeaveAccured[0]->show();
    for (ui::NumberBox* b : {w->mLeaveAccrual[0], w->mLeaveAccrual[20]}) {
        b->show();
        b->setValue(999.99);
    }
    QCoreApplication::processEvents();
    for (ui::NumberBox* b : {w->mLeaveAccrual[0], w->mLeaveAccrual[20]}) {
        EXPECT_EQ(b->text(), "999.99");
        expectWhole(b, b->text());
    }
    w->close();
}

TEST_F(WholeValues, NewPayrollInterfaceDates)
{
    auto* w = new interfaces::frmdatainterface;
    w->setAttribute(Qt::WA_DeleteOnClose);
    showFitted(w);
    for (QLineEdit* b : {w->MaskEDBoxFROM, w->MaskEdBoxTO}) {
        b->setText("28/02/2026");
        expectWhole(b, b->displayText());
    }
    // The window holds its boxes and buttons at their wanted size.
    EXPECT_GE(w->width(), w->layout()->sizeHint().width());
    w->close();
}

// The list reads its rows as the grid scrolls: a location of the longest
// kind far down the list is shown whole once scrolled to, as on the first
// page.
TEST_F(WholeValues, MachineListColumns)
{
    const QString location = longest(declared("tblmachine", "LOCATION"));
    ASSERT_EQ(location.size(), 30);
    for (int id = 1; id <= 60; ++id)
        conn().execute("INSERT INTO tblmachine (ID_NO, LOCATION, A_R, IN_OUT) VALUES (?, ?, 'A', 'I')",
                       {QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')), id == 60 ? location : "GATE"});
    auto* w = new masters::frmBrowse(20);
    w->setAttribute(Qt::WA_DeleteOnClose);
    showFitted(w);
    QTableView* grid = w->GrdBrowse;
    ASSERT_LT(w->readRows(), 60) << "the first page holds every row: no reading on to test";
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_EQ(w->readRows(), 60);
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QModelIndex index = grid->model()->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            QStyleOptionViewItem opt;
            opt.initFrom(grid);
            opt.font = grid->font();
            opt.rect = QRect(0, 0, grid->horizontalHeader()->sectionSize(column),
                             grid->verticalHeader()->defaultSectionSize());
            opt.features |= QStyleOptionViewItem::HasDisplay;
            opt.text = text;
            // The text is drawn within its rectangle less the style's margin.
            const QRect room = grid->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, grid);
            EXPECT_GE(room.width() - 2 * margin, QFontMetrics(grid->font()).horizontalAdvance(text))
                << "row " << row << " column " << column << ": \"" << text.toStdString() << "\"";
        }
    }
    w->close();
}

}  // namespace
