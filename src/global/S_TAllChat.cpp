/*
 * Selects the long length form and puts its name before the base text.
 */
#include "global/S_TAllChat.h"

S_TAllChat::S_TAllChat()
    : S_TBuffMessage(MSG_ALL_CHAT)
{
    m_bigBuff = true;
}

QString S_TAllChat::ToString()
{
    return QStringLiteral("ALL_CHAT ") + S_TBuffMessage::ToString();
}
