#include "global/S_TEmpty.h"

S_TEmpty::S_TEmpty() : S_TMessage(MSG_EMPTY)
{
}

QString S_TEmpty::ToString()
{
    return QStringLiteral("EMPTY");
}

int S_TEmpty::ChildFromByte(const C_TByteArray&, int position)
{
    return position;
}

unsigned int S_TEmpty::ChildToByte(C_TByteArray&)
{
    return HeaderSize;
}

void S_TEmpty::ChildClone(S_TMessage*)
{
}
