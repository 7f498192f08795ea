#include "global/S_TPong.h"

S_TPong::S_TPong() : S_TMessage(MSG_PONG)
{
}

QString S_TPong::ToString()
{
    return QStringLiteral("PONG");
}

int S_TPong::ChildFromByte(const C_TByteArray&, int position)
{
    return position;
}

unsigned int S_TPong::ChildToByte(C_TByteArray&)
{
    return HeaderSize;
}

void S_TPong::ChildClone(S_TMessage*)
{
}
