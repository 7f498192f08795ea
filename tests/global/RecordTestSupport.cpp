/*
 * Counts live test items and frames, and has the record layer build them while a RecordHooksScope
 * lives.
 */
#include "RecordTestSupport.h"

#include "global/S_TItemMessage.h"
#include "global/S_TLogicalFrameServer.h"

int TestItem::s_alive = 0;
int TestFrame::s_alive = 0;

RecordHooksScope::RecordHooksScope()
{
    S_TItemMessage::SetItemFactory([]() -> I_TSerialize* { return new TestItem(); });
    S_TLogicalFrameServer::SetFrameFactory([]() -> I_TLogicalFrame* { return new TestFrame(); });
}

RecordHooksScope::~RecordHooksScope()
{
    // Clears the factories instead of restoring earlier ones, so scopes must not nest.
    S_TItemMessage::SetItemFactory({});
    S_TLogicalFrameServer::SetFrameFactory({});
}
