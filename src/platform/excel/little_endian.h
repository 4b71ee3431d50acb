#pragma once
// The binary workbook's numbers as its bytes hold them: least significant
// byte first, whatever the machine. Read by the compound file, the records
// and the formulas alike.
#include <QtEndian>

namespace excel {

inline quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

inline quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

}  // namespace excel
