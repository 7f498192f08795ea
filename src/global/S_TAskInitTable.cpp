#include "global/S_TAskInitTable.h"

S_TAskInitTable::S_TAskInitTable() : S_TMessage(MSG_ASK_INIT_TABLE)
{
}

QString S_TAskInitTable::ToString()
{
    return QStringLiteral("ASK_INIT_TABLE");
}

int S_TAskInitTable::ChildFromByte(const C_TByteArray&, int position)
{
    return position;
}

unsigned int S_TAskInitTable::ChildToByte(C_TByteArray&)
{
    return HeaderSize;
}

void S_TAskInitTable::ChildClone(S_TMessage*)
{
}
