#pragma once
// The tables the masters subsystem owns: the code masters, the shift master
// and the employee with his time-office row, personal file and nominees.
#include "platform/db/schema.h"

namespace masters {

db::Table tblCompanyTable();
db::Table tblDepartmentTable();
db::Table tblDivisionTable();
db::Table tblGradeTable();
db::Table tblCatagoryTable();
db::Table tblBankInformationTable();
db::Table tblPieceTable();
db::Table tblShiftMasterTable();
db::Table tblEmployeeTable();
db::Table tblEmployeeShiftMasterTable();
db::Table tblPersonalFileTable();
db::Table tblEmployeeInformationTable();
db::Table tblReasonMasterTable();
db::Table holidayTable();
db::Table tblMachineTable();
db::Table tblVisitorTable();

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace masters
