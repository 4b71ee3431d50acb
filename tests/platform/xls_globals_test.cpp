#include "platform/excel/workbook.h"

#include "platform/excel_reading.h"

#include "support/dbf_files.h"
#include "support/program_test.h"
#include "support/xls_writer.h"

#include <gtest/gtest.h>
#include <QtEndian>

namespace {

class XlsGlobalsTest : public test::ProgramTest {};

// The workbook stream `stream` with the globals' EOF record taken out, as
// some writers leave it: the sheets after it move four bytes nearer, and
// their entries (BOUNDSHEET) with them. With `onLastRecord`, the last
// sheet's entry gives the start of the globals' last record instead.
QByteArray withoutGlobalsEof(QByteArray stream, bool onLastRecord)
{
    std::vector<qsizetype> entries;  // where each sheet's entry gives its start
    qsizetype last = 0;              // the start of the record before
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        if (type == 0x000A) {
            stream.remove(at, 4);
            for (const qsizetype entry : entries) {
                const quint32 start = qFromLittleEndian<quint32>(stream.constData() + entry);
                qToLittleEndian<quint32>(start > quint32(at) ? start - 4 : start, stream.data() + entry);
            }
            if (onLastRecord)
                qToLittleEndian<quint32>(quint32(last), stream.data() + entries.back());
            return stream;
        }
        if (type == 0x0085)
            entries.push_back(at + 4);
        last = at;
        at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
    }
    ADD_FAILURE() << "the globals have no EOF";
    return stream;
}

// A book whose globals lack their EOF record reads as any other, in either
// version: its sheets start past the globals' last record, where their
// entries say. A sheet placed on that last record is still refused, as one
// inside the globals is where they end in their EOF.
TEST_F(XlsGlobalsTest, ABookWhoseGlobalsLackTheirEndRecordIsRead)
{
    for (const int biff : {8, 5}) {
        SCOPED_TRACE(testing::Message() << "BIFF" << biff);
        test::XlsBook book(biff);
        book.sheet("Notes");
        book.text(0, 0, "not read");
        book.sheet("Pay_Master");
        book.text(0, 0, "PayCode");
        book.text(0, 1, "Name");
        book.text(1, 0, "E001");
        book.text(1, 1, "Asha");
        const QString path = folder() + "/noeof.xls";
        const QString name = biff == 8 ? "Workbook" : "Book";
        test::writeFile(path, test::compoundFile(name, withoutGlobalsEof(book.stream(), false)));
        // The sheet's rows, or what its read is refused with.
        auto rows = [&](const QString& sheet) {
            try {
                return test::describe(excel::readSheet(path, sheet));
            } catch (const excel::Error& e) {
                return QStringList{e.text()};
            }
        };
        EXPECT_EQ(excel::sheetNames(path), (QStringList{"Notes", "Pay_Master"}));
        EXPECT_EQ(rows("Pay_Master"), (QStringList{"PayCode|Name", "2:t E001|t Asha"}));
        EXPECT_EQ(rows("Notes"), QStringList{"not read"});

        test::writeFile(path, test::compoundFile(name, withoutGlobalsEof(book.stream(), true)));
        EXPECT_EQ(test::refusal(path), "The workbook noeof.xls cannot be read: its sheet Pay_Master is damaged.");
    }
}

}  // namespace
