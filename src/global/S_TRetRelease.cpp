#include "global/S_TRetRelease.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRetRelease::S_TRetRelease()
    : S_TRecord(MSG_RET_RELEASE)
    , m_itemID(0)
{
}

QString S_TRetRelease::ToString()
{
    return QStringLiteral("RET_RELEASE m_itemID(") + Dec(m_itemID) + QStringLiteral(") ") + S_TBuffMessage::ToString();
}
