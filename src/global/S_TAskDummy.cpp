/*
 * Logs its value in hexadecimal: 255 reads "ASK_DUMMY m_dummy(0xff)".
 */
#include "global/S_TAskDummy.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskDummy::S_TAskDummy()
    : S_TRecord(MSG_ASK_DUMMY)
    , m_dummy(0)
{
    // Counts the four bytes of m_dummy.
    m_size += 4;
}

QString S_TAskDummy::ToString()
{
    return QStringLiteral("ASK_DUMMY") + Field("m_dummy", Hex(m_dummy));
}
