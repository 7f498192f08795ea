#include "global/S_TDummy.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TDummy::S_TDummy()
    : S_TRecord(MSG_DUMMY)
    , dummy(0)
{
    m_size += 4;
}

QString S_TDummy::ToString()
{
    return QStringLiteral("DUMMY") + Field("dummy", Hex(dummy));
}
