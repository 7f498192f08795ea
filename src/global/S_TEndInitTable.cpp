#include "global/S_TEndInitTable.h"

S_TEndInitTable::S_TEndInitTable() : S_TMessage(MSG_END_INIT_TABLE)
{
}

QString S_TEndInitTable::ToString()
{
    return QStringLiteral("END_INIT_TABLE");
}

int S_TEndInitTable::ChildFromByte(const C_TByteArray&, int position)
{
    return position;
}

unsigned int S_TEndInitTable::ChildToByte(C_TByteArray&)
{
    return HeaderSize;
}

void S_TEndInitTable::ChildClone(S_TMessage*)
{
}
