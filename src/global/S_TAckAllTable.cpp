#include "global/S_TAckAllTable.h"

S_TAckAllTable::S_TAckAllTable() : S_TMessage(MSG_ACK_ALL_TABLE)
{
}

QString S_TAckAllTable::ToString()
{
    return QStringLiteral("ACK_ALL_TABLE");
}

int S_TAckAllTable::ChildFromByte(const C_TByteArray&, int position)
{
    return position;
}

unsigned int S_TAckAllTable::ChildToByte(C_TByteArray&)
{
    return HeaderSize;
}

void S_TAckAllTable::ChildClone(S_TMessage*)
{
}
