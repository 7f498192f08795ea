#include "global/S_TPing.h"

S_TPing::S_TPing() : S_TMessage(MSG_PING)
{
}

QString S_TPing::ToString()
{
    return QStringLiteral("PING");
}

int S_TPing::ChildFromByte(const C_TByteArray&, int position)
{
    return position;
}

unsigned int S_TPing::ChildToByte(C_TByteArray&)
{
    return HeaderSize;
}

void S_TPing::ChildClone(S_TMessage*)
{
}
