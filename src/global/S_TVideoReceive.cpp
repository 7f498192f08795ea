#include "global/S_TVideoReceive.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TVideoReceive::S_TVideoReceive()
    : S_TRecord(MSG_VIDEO_RECEIVE)
    , m_receive(false)
{
}

QString S_TVideoReceive::ToString()
{
    return QStringLiteral("VIDEO_RECEIVE m_receive(") + Dec(m_receive) + QStringLiteral(") ");
}
