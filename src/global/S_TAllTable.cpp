#include "global/S_TAllTable.h"

S_TAllTable::S_TAllTable()
    : S_TBuffMessage(MSG_ALL_TABLE)
{
    // The base constructor leaves this false, which would limit the snapshot to the short form.
    m_bigBuff = true;
}

QString S_TAllTable::ToString()
{
    return QStringLiteral("ALL_TABLE ") + S_TBuffMessage::ToString();
}
