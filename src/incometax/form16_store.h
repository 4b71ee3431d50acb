#pragma once
// Reading and writing around the worksheet: the constants and bands it reads,
// and the stored worksheet of an employee and year (accept, delete, fill).
#include "incometax/form16_sheet.h"
#include "platform/db/connection.h"

#include <optional>

namespace incometax {

// The constants from pay_form16_setup when it holds exactly one row.
std::optional<Form16Constants> loadForm16Constants(db::Connection& conn);
// The first "T" band of the employee's sex.
std::optional<TaxBand> taxBandOf(db::Connection& conn, const QString& paycode);

QString form16Table(Form16Kind kind);

// The stored worksheet of the employee and year, or nothing.
std::optional<db::Row> findForm16(db::Connection& conn, Form16Kind kind, const QString& paycode,
                                  const QString& accountingYear);

const QString kNoPaycodeToStore = QStringLiteral("No paycode specified. Nothing was stored.");

// Stores the boxes as they stand under the paycode and the period's year:
// an update when that row is stored, else an insert, in one transaction.
// False (nothing stored) without a paycode. Throws db::Error.
bool storeForm16(db::Connection& conn, const Form16Sheet& sheet);
// Deletes the stored row of the boxes' paycode and the period's year.
void deleteForm16(db::Connection& conn, const Form16Sheet& sheet);
// Puts a stored row back into the boxes, each write running its rule.
void fillForm16(Form16Sheet& sheet, const db::Row& row);

}  // namespace incometax
