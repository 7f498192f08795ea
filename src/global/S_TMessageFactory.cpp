// The record factory: the single place that turns a message id into a new,
// default record of its class, for every id of the list in global/RecordIds.h.
#include "global/S_TMessage.h"

#include "global/S_TAckAllTable.h"
#include "global/S_TAddContact.h"
#include "global/S_TAllBWStatus.h"
#include "global/S_TAllChat.h"
#include "global/S_TAllTable.h"
#include "global/S_TAllZone.h"
#include "global/S_TAskAcquire.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskDummy.h"
#include "global/S_TAskInitTable.h"
#include "global/S_TAskLock.h"
#include "global/S_TAskRelease.h"
#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskResourceData.h"
#include "global/S_TAskTexture.h"
#include "global/S_TAskTryChangeItem.h"
#include "global/S_TAskUnlock.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TAskUploadResourceData.h"
#include "global/S_TClientRightsChangeInfo.h"
#include "global/S_TClientSelfChangeInfo.h"
#include "global/S_TContactList.h"
#include "global/S_TContactMessage.h"
#include "global/S_TContactStatus.h"
#include "global/S_TDeleteResourceData.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TDummy.h"
#include "global/S_TEmpty.h"
#include "global/S_TEndInitTable.h"
#include "global/S_TForceAcquire.h"
#include "global/S_TInfo.h"
#include "global/S_TLimitBPEmiter.h"
#include "global/S_TLogicalFrameAck.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TNackRequest.h"
#include "global/S_TNewResourceData.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TPing.h"
#include "global/S_TPong.h"
#include "global/S_TReceiveTexture.h"
#include "global/S_TRemoveContact.h"
#include "global/S_TResourceData.h"
#include "global/S_TRetAcquire.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetLock.h"
#include "global/S_TRetRelease.h"
#include "global/S_TRetRemoveItem.h"
#include "global/S_TRetTryChangeItem.h"
#include "global/S_TRetUpdateItem.h"
#include "global/S_TRtcpStat.h"
#include "global/S_TRtt.h"
#include "global/S_TSendBWStatus.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerAskNewSession.h"
#include "global/S_TServerAskServerConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TServerRemoveSession.h"
#include "global/S_TServerRetNewSession.h"
#include "global/S_TSessionAllowUser.h"
#include "global/S_TSessionAskDescription.h"
#include "global/S_TSessionAskDestroy.h"
#include "global/S_TSessionAskDisconnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDestroy.h"
#include "global/S_TSessionDisconnect.h"
#include "global/S_TSessionKick.h"
#include "global/S_TSessionUpdateByMaster.h"
#include "global/S_TSessionUpdateFromToken.h"
#include "global/S_TSocketStatus.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TSoundVAD.h"
#include "global/S_TSplittedTextureBuffer.h"
#include "global/S_TTextureBuffer.h"
#include "global/S_TUdpAck.h"
#include "global/S_TUdpKeepAlive.h"
#include "global/S_TUpdateTransfertResourceStatus.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "global/S_TVideoBuffer.h"
#include "global/S_TVideoReceive.h"
#include "global/S_TVideoStream.h"

#include <type_traits>

namespace {
// A record of the class for the id: classes shared by several ids take it.
template <typename T>
S_TMessage* MakeRecord(unsigned short id)
{
    // Decided at compile time for each class; the branch not taken is discarded, so a class
    // without a constructor from an id still compiles. Such a class sets its id itself, as
    // S_TNackRequest does with MSG_NACK_REQUEST, while a class serving several ids must be told
    // which one it stands for.
    if constexpr (std::is_constructible<T, unsigned short>::value)
        return new T(id);
    else
        return new T();
}
} // namespace

// The caller owns the new record. It has a freshly drawn key, the default cipher and no wire data;
// ReadFromByte, CreateMessageFromByte and Clone fill in the rest. Every known id allocates, an
// unknown one does not.
S_TMessage* S_TMessage::CreateMessageFromId(unsigned short id)
{
    // Ids arrive from the wire as plain numbers, so any 16-bit value can get here and the default
    // branch is an ordinary outcome that callers test for.
    switch (id) {
// Makes one case per list entry. The value parameter goes unused here because the enum in
// S_TMessage.h already takes it from the same list, which keeps ids and classes in step. An entry
// pairing MSG_NACK_REQUEST with S_TNackRequest becomes a case returning
// MakeRecord<S_TNackRequest>(id).
#define CORVALE_RECORD_ID_CASE(name, value, record)                                                                    \
    case name: return MakeRecord<record>(id);
        // A new entry in the list is enough to extend this switch, provided the header of its
        // class is included above. Two entries with the same value would be duplicate case labels
        // and stop the build.
        CORVALE_RECORD_IDS(CORVALE_RECORD_ID_CASE)
#undef CORVALE_RECORD_ID_CASE
    default: return nullptr;
    }
}
