// The record factory: the single place that turns a message id into a new,
// default record of its class. One row per id; an id without a row is unknown.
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

S_TMessage* S_TMessage::CreateMessageFromId(unsigned short id)
{
    switch (id) {
    case MSG_EMPTY: return new S_TEmpty();
    case MSG_PING: return new S_TPing();
    case MSG_PONG: return new S_TPong();
    case MSG_INFO: return new S_TInfo();
    case MSG_CONTACT_LIST: return new S_TContactList();
    case MSG_ADD_CONTACT: return new S_TAddContact();
    case MSG_REMOVE_CONTACT: return new S_TRemoveContact();
    case MSG_CONTACT_STATUS: return new S_TContactStatus();
    case MSG_CHAT_MESSAGE: return new S_TContactMessage();
    case MSG_SERVER_REMOVE_SESSION: return new S_TServerRemoveSession();
    case MSG_SERVER_ASK_NEW_SESSION: return new S_TServerAskNewSession();
    case MSG_SERVER_RET_NEW_SESSION: return new S_TServerRetNewSession();
    case MSG_SERVER_ASK_SERVER_CONNECT: return new S_TServerAskServerConnect();
    case MSG_SERVER_ASK_CONNECT: return new S_TServerAskConnect();
    case MSG_SERVER_CONNECT: return new S_TServerConnect();
    case MSG_SESSION_CONNECT: return new S_TSessionConnect();
    case MSG_SESSION_UPDATE: return new S_TSessionUpdateFromToken();
    case MSG_SESSION_ASK_DESCRIPTION: return new S_TSessionAskDescription();
    case MSG_SESSION_DESCRIPTION: return new S_TSessionDescription();
    case MSG_SESSION_CREATE: return new S_TSessionCreate();
    case MSG_SESSION_ASK_DISCONNECT: return new S_TSessionAskDisconnect();
    case MSG_SESSION_DISCONNECT: return new S_TSessionDisconnect();
    case MSG_SESSION_ASK_DESTROY: return new S_TSessionAskDestroy();
    case MSG_SESSION_DESTROY: return new S_TSessionDestroy();
    case MSG_NEW_USER_DESCRIPTION: return new S_TNewUserDescription();
    case MSG_USER_SELF_INFOS: return new S_TUserInformations();
    case MSG_USER_RIGHTS: return new S_TUserRights();
    case MSG_ALLOW_USER_ENTER: return new S_TSessionAllowUser();
    case MSG_SOCKET_STATUS: return new S_TSocketStatus();
    case MSG_ASK_DUMMY: return new S_TAskDummy();
    case MSG_DUMMY: return new S_TDummy();
    case MSG_CLIENT_SELF_CHANGE_INFO: return new S_TClientSelfChangeInfo();
    case MSG_CLIENT_RIGHTS_CHANGE_INFO: return new S_TClientRightsChangeInfo();
    case MSG_SESSION_UPDATE_BY_MASTER: return new S_TSessionUpdateByMaster();
    case MSG_SESSION_KICK_BY_MASTER: return new S_TSessionKick();
    case MSG_LOGICAL_FRAME_SERVER: return new S_TLogicalFrameServer();
    case MSG_LOGICAL_FRAME_ACK: return new S_TLogicalFrameAck();
    case MSG_DISPATCH_MESSAGE: return new S_TDispatchMessage();
    case MSG_FORCE_ACQUIRE: return new S_TForceAcquire();
    case MSG_ASK_ACQUIRE: return new S_TAskAcquire();
    case MSG_RET_ACQUIRE: return new S_TRetAcquire();
    case MSG_ASK_RELEASE: return new S_TAskRelease();
    case MSG_RET_RELEASE: return new S_TRetRelease();
    case MSG_ASK_LOCK: return new S_TAskLock();
    case MSG_ASK_UNLOCK: return new S_TAskUnlock();
    case MSG_RET_LOCK: return new S_TRetLock();
    case MSG_ASK_ADD_ITEM: return new S_TAskAddItem(id);
    case MSG_RET_ADD_ITEM: return new S_TRetAddItem(id);
    case MSG_ASK_UPDATE_ITEM: return new S_TAskUpdateItem();
    case MSG_RET_UPDATE_ITEM: return new S_TRetUpdateItem();
    case MSG_ASK_REMOVE_ITEM: return new S_TAskRemoveItem(id);
    case MSG_RET_REMOVE_ITEM: return new S_TRetRemoveItem(id);
    case MSG_ASK_INIT_TABLE: return new S_TAskInitTable();
    case MSG_ALL_TABLE: return new S_TAllTable();
    case MSG_ACK_ALL_TABLE: return new S_TAckAllTable();
    case MSG_END_INIT_TABLE: return new S_TEndInitTable();
    case MSG_ALL_ZONE: return new S_TAllZone();
    case MSG_ALL_CHAT: return new S_TAllChat();
    case MSG_ASK_TRY_CHANGE_ITEM: return new S_TAskTryChangeItem();
    case MSG_RET_TRY_CHANGE_ITEM: return new S_TRetTryChangeItem();
    case MSG_RTT: return new S_TRtt();
    case MSG_RTCP_STAT: return new S_TRtcpStat();
    case MSG_LIMIT_BPEMITER: return new S_TLimitBPEmiter();
    case MSG_SEND_MY_BW_STATUS: return new S_TSendBWStatus();
    case MSG_ALL_BW_STATUS: return new S_TAllBWStatus();
    case MSG_NACK_REQUEST: return new S_TNackRequest();
    case MSG_ASK_ADD_RES: return new S_TAskAddItem(id);
    case MSG_RET_ADD_RES: return new S_TRetAddItem(id);
    case MSG_ASK_REMOVE_RES: return new S_TAskRemoveItem(id);
    case MSG_RET_REMOVE_RES: return new S_TRetRemoveItem(id);
    case MSG_TEXTURE_BUFFER: return new S_TTextureBuffer();
    case MSG_ASK_TEXTURE: return new S_TAskTexture();
    case MSG_RECEIVE_TEXTURE: return new S_TReceiveTexture();
    case MSG_SPLITTED_TEXTURE_BUFFER: return new S_TSplittedTextureBuffer();
    case MSG_NEW_RESOURCE_DATA: return new S_TNewResourceData();
    case MSG_ASK_RESOURCE_DATA: return new S_TAskResourceData();
    case MSG_DELETE_RESOURCE_DATA: return new S_TDeleteResourceData();
    case MSG_RESOURCE_DATA: return new S_TResourceData();
    case MSG_ASK_UPLOAD_RESOURCE_DATA_PART: return new S_TAskUploadResourceData();
    case MSG_UPDATE_TRANSFERT_RESOURCE_STATUS: return new S_TUpdateTransfertResourceStatus();
    case MSG_SOUND_BUFFER: return new S_TSoundBuffer();
    case MSG_SOUND_VAD: return new S_TSoundVAD();
    case MSG_VIDEO_BUFFER: return new S_TVideoBuffer(id);
    case MSG_VIDEO_RECEIVE: return new S_TVideoReceive();
    case MSG_VIDEO_STREAM: return new S_TVideoStream();
    case MSG_UDP_KEEP_ALIVE: return new S_TUdpKeepAlive();
    case MSG_UDP_ACK: return new S_TUdpAck();
    default: return nullptr;
    }
}
