// Every record of the room protocol, walked from one table: its size, its
// payload bytes where they are worth pinning down, its text, and the trip
// through ToByte and ReadFromByte, plain and with a session key.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include <QMap>
#include <QSet>

#include "FramingTestSupport.h"
#include "RecordTestSupport.h"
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
#include "utils/C_TCryptoAES.h"

void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}

namespace {

// The dynamic type of a record, read without evaluating a call inside typeid.
const std::type_info& TypeOf(const S_TMessage& record)
{
    return typeid(record);
}

const QByteArray kRecordsSessionKey = "000102030405060708090a0b0c0d0e0f";

// Plain media and headers that outlive every record of the table.
unsigned char g_samples[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
unsigned char g_video[1000];

C_TByteArray B(const char* bytes)
{
    return C_TByteArray(QByteArray(bytes));
}

QByteArray Ascii(int length, char first = 'a')
{
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text.append(static_cast<char>(first + i % 26));
    return text;
}

struct Row
{
    const char* name;
    std::function<S_TMessage*()> build;
    unsigned int size;      // GetMessageSize() of the plain record
    const char* firstWord;  // first word of ToString()
    const char* payloadHex; // the payload from offset 20, or "" when not pinned
};

template <typename T>
S_TMessage* Make(std::function<void(T&)> fill)
{
    T* record = new T();
    fill(*record);
    return record;
}

const QList<Row>& Rows()
{
    static const QList<Row> rows = {
        // Session records.
        {"session connect",
         [] {
             return Make<S_TSessionConnect>([](auto& r) {
                 r.session_id = 0x1f;
                 r.slot_id = 3;
             });
         },
         30, "SESSION_CONNECT",
         "1f00000000000000"
         "00"
         "03"},
        {"ask description", [] { return Make<S_TSessionAskDescription>([](auto& r) { r.session_id = 5; }); }, 28,
         "SESSION_ASK_DESCRIPTION", "0500000000000000"},
        {"session description: five letters, 2 reserved, 3 taken",
         [] {
             return Make<S_TSessionDescription>([](auto& r) {
                 r.session_id = 9;
                 r.room_id = 8;
                 r.owner_id = 7;
                 r.name = "Alpha";
                 r.max_user = 120;
                 r.nb_user = 3;
                 r.created_time = 123456;
                 r.duration = 3600;
                 r.m_permanent = true;
                 r.aux_flag = true;
                 r.reserved_slots = {4, 5};
                 r.taken_slots = {1, 2, 3};
             });
         },
         106, "SESSION_DESCRIPTION", ""},
        {"session create", [] { return Make<S_TSessionCreate>([](auto& r) { r.session_id = 6; }); }, 28,
         "SESSION_CREATE", ""},
        {"ask disconnect",
         [] {
             return Make<S_TSessionAskDisconnect>([](auto& r) {
                 r.session_id = 6;
                 r.info = 0;
             });
         },
         32, "SESSION_ASK_DISCONNECT",
         "0600000000000000"
         "00000000"},
        {"disconnect",
         [] {
             return Make<S_TSessionDisconnect>([](auto& r) {
                 r.session_id = 6;
                 r.info = 16;
             });
         },
         32, "SESSION_DISCONNECT",
         "0600000000000000"
         "10000000"},
        {"ask destroy",
         [] {
             return Make<S_TSessionAskDestroy>([](auto& r) {
                 r.session_id = 0x10;
                 r.m_info = 2;
             });
         },
         32, "SESSION_ASK_DESTROY", ""},
        {"destroy", [] { return Make<S_TSessionDestroy>([](auto& r) { r.session_id = 1; }); }, 28, "SESSION_DESTROY",
         ""},
        {"allow user",
         [] {
             return Make<S_TSessionAllowUser>([](auto& r) {
                 r.session_id = 1;
                 r.user_id = 2;
                 r.answer = 1;
                 r.extra_data = B("xy");
             });
         },
         41, "ALLOW_USER_ENTER",
         "0100000000000000"
         "0200000000000000"
         "01"
         "0200"
         "7879"},
        {"socket status",
         [] {
             return Make<S_TSocketStatus>([](auto& r) {
                 r.socket_status = 2;
                 r.socket_ipv4 = 0x0A000001;
                 r.socket_port = 443;
                 r.socket_data = 9;
             });
         },
         40, "SOCKET_STATUS",
         "02000000"
         "0100000a"
         "bb010000"
         "0900000000000000"},
        {"update by master: 4-byte password",
         [] {
             return Make<S_TSessionUpdateByMaster>([](auto& r) {
                 r.m_uidToViewFollow = 1;
                 r.m_session_max_client = 30;
                 r.m_roomOpen = true;
                 r.m_roomPwdLock = true;
                 r.m_roomPwd = B("pass");
                 r.m_roomSecrecy = 2;
             });
         },
         56, "SESSION_UPDATE_BY_MASTER",
         "0100000000000000"
         "0000000000000000"
         "0000000000000000"
         "1e00"
         "01"
         "00"
         "01"
         "0400"
         "70617373"
         "02"},
        {"kick", [] { return Make<S_TSessionKick>([](auto& r) { r.m_uidToKick = 0x55; }); }, 28,
         "SESSION_KICK_BY_MASTER", ""},
        {"frame ack", [] { return Make<S_TLogicalFrameAck>([](auto& r) { r.logical_frame_id = 77; }); }, 24,
         "LOGICAL_FRAME_ACK", "4d000000"},
        // Connection and server records.
        {"login: token 40, authorization 10, no password",
         [] {
             return Make<S_TServerAskConnect>([](auto& r) {
                 r.m_tokenBO = Ascii(40);
                 r.m_authorization = Ascii(10, 'A');
                 r.m_roomOpen = true;
             });
         },
         78, "SERVER_ASK_CONNECT", ""},
        {"login answer: empty text, error 29",
         [] { return Make<S_TServerConnect>([](auto& r) { r.m_error_id = 29; }); }, 23, "SERVER_CONNECT",
         "0000"
         "1d"},
        {"token refresh",
         [] { return Make<S_TSessionUpdateFromToken>([](auto& r) { r.client_token = "tok-123456"; }); }, 32,
         "SESSION_UPDATE", ""},
        {"keep-alive", [] { return Make<S_TUdpKeepAlive>([](auto& r) { r.session_id = 0x1122334455667788ULL; }); }, 29,
         "UDP_KEEP_ALIVE",
         "8877665544332211"
         "00"},
        {"udp ack", [] { return Make<S_TUdpAck>([](auto& r) { r.ack_flag = 1; }); }, 21, "UDP_ACK", "01"},
        {"frame carrier without frame", [] { return new S_TLogicalFrameServer(); }, 24, "LOGICAL_FRAME_SERVER",
         "00000000"},
        {"frame carrier with a frame",
         [] {
             auto* r = new S_TLogicalFrameServer();
             r->m_frame = new TestFrame(QByteArray::fromHex("2a000000abcd"));
             r->m_mustDelete = true;
             return static_cast<S_TMessage*>(r);
         },
         30, "LOGICAL_FRAME_SERVER",
         "06000000"
         "2a000000abcd"},
        {"info",
         [] {
             return Make<S_TInfo>([](auto& r) {
                 r.m_intInfo = 4;
                 r.m_stringInfo = "hi";
             });
         },
         32, "INFO",
         "0400000000000000"
         "0200"
         "6869"},
        {"server remove session", [] { return Make<S_TServerRemoveSession>([](auto& r) { r.m_session_ID = 3; }); }, 28,
         "SERVER_REMOVE_SESSION", ""},
        {"server ask new session",
         [] {
             return Make<S_TServerAskNewSession>([](auto& r) {
                 r.m_room_ID = 1;
                 r.m_session_ID = 2;
                 r.session_data = B("abc");
             });
         },
         41, "SERVER_ASK_NEW_SESSION",
         "0100000000000000"
         "0200000000000000"
         "0300"
         "616263"},
        {"server ret new session",
         [] {
             return Make<S_TServerRetNewSession>([](auto& r) {
                 r.m_room_ID = 1;
                 r.m_session_ID = 2;
                 r.result = 7;
             });
         },
         39, "SERVER_RET_NEW_SESSION",
         "0100000000000000"
         "0200000000000000"
         "07"
         "0000"},
        {"server ask server connect",
         [] {
             return Make<S_TServerAskServerConnect>([](auto& r) {
                 r.m_tokenBO = "token-abcdef";
                 r.m_ip = "1.2.3.4";
                 r.m_port = 443;
             });
         },
         45, "SERVER_ASK_SERVER_CONNECT", ""},
        {"ask dummy", [] { return Make<S_TAskDummy>([](auto& r) { r.m_dummy = 0xab; }); }, 24, "ASK_DUMMY", "ab000000"},
        {"dummy", [] { return Make<S_TDummy>([](auto& r) { r.dummy = 0xcd; }); }, 24, "DUMMY", "cd000000"},
        // User records.
        {"new user: name 4, contact 10",
         [] {
             return Make<S_TNewUserDescription>([](auto& r) {
                 r.session_id = 1;
                 r.m_user_ids = 0x77;
                 r.name = "Anna";
                 r.contact = Ascii(10);
                 r.slot = 4;
                 r.m_user_rights = 0x5a;
                 r.m_user_guest = true;
             });
         },
         59, "NEW_USER_DESCRIPTION", ""},
        {"user information",
         [] {
             return Make<S_TUserInformations>([](auto& r) {
                 r.slot = 2;
                 r.talkZone = 0x04030201;
                 r.listenZone = 5;
                 r.m_user_webcamId = 9;
                 r.m_user_handUp = true;
             });
         },
         38, "USER_SELF_INFOS",
         "02"
         "01020304"
         "05000000"
         "00"
         "00"
         "00"
         "09000000"
         "01"
         "00"},
        {"user rights",
         [] {
             return Make<S_TUserRights>([](auto& r) {
                 r.slot = 2;
                 r.m_user_isMaster = true;
                 r.m_allowCam = false;
             });
         },
         29, "USER_RIGHTS",
         "02"
         "01"
         "01"
         "01"
         "00"
         "01"
         "01"
         "01"
         "01"},
        {"self change",
         [] {
             return Make<S_TClientSelfChangeInfo>([](auto& r) {
                 r.m_sender = 0x77;
                 r.talkZone = 1;
                 r.webcamID = 2;
                 r.m_user_animator = true;
             });
         },
         37, "CLIENT_SELF_CHANGE_INFO",
         "01000000"
         "00000000"
         "00"
         "00"
         "00"
         "02000000"
         "00"
         "01"},
        {"rights change",
         [] {
             return Make<S_TClientRightsChangeInfo>([](auto& r) {
                 r.m_sender = 0x55;
                 r.m_allowMic = false;
             });
         },
         28, "CLIENT_RIGHTS_CHANGE_INFO",
         "00"
         "00"
         "01"
         "01"
         "01"
         "01"
         "01"
         "01"},
        // Item protocol.
        {"dispatch: not filled", [] { return new S_TDispatchMessage(); }, 26, "DISPATCH_MESSAGE",
         "00000000"
         "00"
         "ff"},
        {"dispatch: 5-byte text",
         [] {
             return Make<S_TDispatchMessage>([](auto& r) {
                 r.m_buff = B("hello");
                 r.m_messageID = 1;
                 r.m_zone = 3;
             });
         },
         31, "DISPATCH_MESSAGE",
         "05000000"
         "68656c6c6f"
         "01"
         "03"},
        {"force acquire",
         [] {
             return Make<S_TForceAcquire>([](auto& r) {
                 r.m_frameID = 1;
                 r.m_time = 2;
                 r.m_itemsID = {3000};
             });
         },
         34, "ASK_ACQUIRE",
         "01000000"
         "02000000"
         "0100"
         "b80b0000"},
        {"acquire of three ids",
         [] {
             return Make<S_TAskAcquire>([](auto& r) {
                 r.m_frameID = 7;
                 r.m_time = 9;
                 r.m_itemsID = {1, 2, 3};
             });
         },
         42, "ASK_ACQUIRE",
         "07000000"
         "09000000"
         "0300"
         "01000000"
         "02000000"
         "03000000"},
        {"refused acquire answer",
         [] {
             return Make<S_TRetAcquire>([](auto& r) {
                 r.m_OK = false;
                 r.m_itemsID = {5, 6};
             });
         },
         35, "RET_ACQUIRE",
         "00000000"
         "00"
         "0200"
         "05000000"
         "06000000"},
        {"granted acquire answer",
         [] {
             return Make<S_TRetAcquire>([](auto& r) {
                 r.m_OK = true;
                 r.m_buff = QByteArray::fromHex("02007879");
                 r.m_itemsID = {5};
             });
         },
         35, "RET_ACQUIRE",
         "04000000"
         "02007879"
         "01"
         "0100"
         "05000000"},
        {"ask release",
         [] {
             auto* r = new S_TAskRelease();
             r->m_item = new TestItem("item");
             r->m_mustDelete = true;
             return static_cast<S_TMessage*>(r);
         },
         26, "ASK_RELEASE",
         "0400"
         "6974656d"},
        {"ret release",
         [] {
             return Make<S_TRetRelease>([](auto& r) {
                 r.m_buff = B("ab");
                 r.m_itemID = 3000;
             });
         },
         28, "RET_RELEASE",
         "0200"
         "6162"
         "b80b0000"},
        {"ask lock", [] { return Make<S_TAskLock>([](auto& r) { r.m_itemID = 1; }); }, 24, "S_TAskLock", "01000000"},
        {"ask unlock", [] { return Make<S_TAskUnlock>([](auto& r) { r.m_itemID = 1; }); }, 24, "S_TAskUnlock",
         "01000000"},
        {"lock answer without lockers", [] { return Make<S_TRetLock>([](auto& r) { r.m_itemID = 42; }); }, 26,
         "S_TRetLock",
         "2a000000"
         "0000"},
        {"lock answer with a locker",
         [] {
             return Make<S_TRetLock>([](auto& r) {
                 r.m_itemID = 42;
                 r.m_lockers = {0x77};
             });
         },
         34, "S_TRetLock",
         "2a000000"
         "0100"
         "7700000000000000"},
        {"add item without item", [] { return new S_TAskAddItem(MSG_ASK_ADD_ITEM); }, 22, "ASK_ADD_ITEM", "0000"},
        {"add resource item",
         [] {
             auto* r = new S_TAskAddItem(MSG_ASK_ADD_RES);
             r->m_item = new TestItem("res");
             r->m_mustDelete = true;
             return static_cast<S_TMessage*>(r);
         },
         25, "ASK_ADD_ITEM",
         "0300"
         "726573"},
        {"add answer",
         [] {
             auto* r = new S_TRetAddItem(MSG_RET_ADD_ITEM);
             r->m_buff = B("item");
             return static_cast<S_TMessage*>(r);
         },
         26, "RET_ADD_ITEM",
         "0400"
         "6974656d"},
        {"add resource answer",
         [] {
             auto* r = new S_TRetAddItem(MSG_RET_ADD_RES);
             r->m_buff = B("res");
             return static_cast<S_TMessage*>(r);
         },
         25, "RET_ADD_ITEM",
         "0300"
         "726573"},
        {"ask update",
         [] {
             return Make<S_TAskUpdateItem>([](auto& r) {
                 r.m_buff = B("c");
                 r.m_itemID = 2000;
             });
         },
         27, "ASK_UPDATE_ITEM",
         "0100"
         "63"
         "d0070000"},
        {"ret update",
         [] {
             return Make<S_TRetUpdateItem>([](auto& r) {
                 r.m_buff = B("c");
                 r.m_itemID = 2000;
             });
         },
         27, "RET_UPDATE_ITEM", ""},
        {"remove item",
         [] {
             auto* r = new S_TAskRemoveItem(MSG_ASK_REMOVE_ITEM);
             r->m_itemID = 9;
             return static_cast<S_TMessage*>(r);
         },
         24, "REMOVE_ITEM", "09000000"},
        {"remove resource",
         [] {
             auto* r = new S_TAskRemoveItem(MSG_ASK_REMOVE_RES);
             r->m_itemID = 9;
             return static_cast<S_TMessage*>(r);
         },
         24, "REMOVE_RES", "09000000"},
        {"remove answer",
         [] {
             auto* r = new S_TRetRemoveItem(MSG_RET_REMOVE_ITEM);
             r->m_itemID = 9;
             return static_cast<S_TMessage*>(r);
         },
         24, "ASK_REMOVE_ITEM", "09000000"},
        {"remove resource answer",
         [] {
             auto* r = new S_TRetRemoveItem(MSG_RET_REMOVE_RES);
             r->m_itemID = 9;
             return static_cast<S_TMessage*>(r);
         },
         24, "ASK_REMOVE_ITEM", "09000000"},
        {"all table", [] { return Make<S_TAllTable>([](auto& r) { r.m_buff = B("tbl"); }); }, 27, "ALL_TABLE",
         "03000000"
         "74626c"},
        {"all zone", [] { return Make<S_TAllZone>([](auto& r) { r.m_buff = B("z"); }); }, 25, "ALL_ZONE",
         "01000000"
         "7a"},
        {"all chat", [] { return Make<S_TAllChat>([](auto& r) { r.m_buff = B("c"); }); }, 25, "ALL_CHAT",
         "01000000"
         "63"},
        {"try change ask",
         [] {
             return Make<S_TAskTryChangeItem>([](auto& r) {
                 r.m_buff = B("c");
                 r.m_itemID = 1;
             });
         },
         27, "ASK_UPDATE_ITEM",
         "0100"
         "63"
         "01000000"},
        {"try change answer", [] { return Make<S_TRetTryChangeItem>([](auto& r) { r.m_itemID = 1; }); }, 26,
         "RET_UPDATE_ITEM",
         "0000"
         "01000000"},
        // Textures and resource transfer.
        {"texture buffer, empty", [] { return Make<S_TTextureBuffer>([](auto& r) { r.m_resID = 4; }); }, 29,
         "TEXTURE_BUFFER",
         "00000000"
         "04000000"
         "00"},
        {"ask texture",
         [] {
             return Make<S_TAskTexture>([](auto& r) {
                 r.m_resID = 4;
                 r.m_fullRes = true;
             });
         },
         25, "ASK_TEXTURE",
         "04000000"
         "01"},
        {"receive texture", [] { return Make<S_TReceiveTexture>([](auto& r) { r.m_resID = 4; }); }, 24,
         "RECEIVE_TEXTURE", "04000000"},
        {"split texture: parts of 100 and 50",
         [] {
             return Make<S_TSplittedTextureBuffer>([](auto& r) {
                 r.m_resID = 4;
                 r.m_width = 640;
                 r.m_height = 480;
                 r.m_splitSize = 64;
                 r.m_parts.append({2, 0, C_TByteArray(QByteArray(100, 'p'))});
                 r.m_parts.append({1, 7, C_TByteArray(QByteArray(50, 'j'))});
             });
         },
         196, "SPLITTED_TEXTURE_BUFFER", ""},
        {"new resource data: 16-byte digest",
         [] {
             return Make<S_TNewResourceData>([](auto& r) {
                 r.m_resID = 4;
                 r.m_dataSize = 5000;
                 r.m_type = 1;
                 r.m_md5 = QByteArray(16, '\x11');
             });
         },
         47, "NEW_RESOURCE_DATA",
         "04000000"
         "88130000"
         "01"
         "1000"
         "11111111111111111111111111111111"},
        {"ask resource data", [] { return Make<S_TAskResourceData>([](auto& r) { r.m_resID = 4; }); }, 24,
         "ASK_RESOURCE_DATA", "04000000"},
        {"delete resource data",
         [] {
             return Make<S_TDeleteResourceData>([](auto& r) {
                 r.m_resID = 4;
                 r.m_cause = 1;
             });
         },
         25, "DELETE_RESOURCE_DATA",
         "04000000"
         "01"},
        {"resource packet of 1400 bytes",
         [] {
             return Make<S_TResourceData>([](auto& r) {
                 r.m_buff = QByteArray(1400, 'd');
                 r.m_resID = 4;
                 r.m_packetIndex = 2;
             });
         },
         1430, "RESOURCE_DATA", ""},
        {"ask upload",
         [] {
             return Make<S_TAskUploadResourceData>([](auto& r) {
                 r.m_resID = 4;
                 r.m_offset = 5;
                 r.m_nbPacket = 6;
             });
         },
         32, "ASK_UPLOAD_RESOURCE_DATA_PART",
         "04000000"
         "05000000"
         "06000000"},
        {"transfer status",
         [] {
             return Make<S_TUpdateTransfertResourceStatus>([](auto& r) {
                 r.m_resID = 4;
                 r.m_status = 1;
             });
         },
         25, "UPDATE_TRANSFERT_RESOURCE_STATUS",
         "04000000"
         "01"},
        // Media and network health.
        {"rtt",
         [] {
             return Make<S_TRtt>([](auto& r) {
                 r.m_sendTime = 1;
                 r.m_timeBetweenTwoMessage = 2;
                 r.m_packet_size = 3;
                 r.m_packetCount = 4;
                 r.counter = 5;
                 r.m_ack = true;
             });
         },
         41, "RTT",
         "01000000"
         "02000000"
         "0300000000000000"
         "0400"
         "0500"
         "01"},
        {"rtcp stat",
         [] {
             return Make<S_TRtcpStat>([](auto& r) {
                 r.m_fractionLost = 1;
                 r.m_cumulative_lost = 2;
                 r.m_maxCounter = 3;
                 r.m_jitter = 4;
             });
         },
         33, "RTCP_STAT",
         "01"
         "02000000"
         "03000000"
         "04000000"},
        {"limit", [] { return new S_TLimitBPEmiter(); }, 28, "LIMIT_BPEMITER", "000000000000f0bf"},
        {"send bandwidth",
         [] {
             return Make<S_TSendBWStatus>([](auto& r) {
                 r.m_fullTcp = true;
                 r.m_value1[4] = 9;
                 r.m_value4[0] = 1.5f;
             });
         },
         71, "SEND_MY_BW_STATUS", ""},
        {"all bandwidth: 2 entries",
         [] {
             return Make<S_TAllBWStatus>([](auto& r) {
                 r.m_fullTcp = {true, false};
                 r.m_value1 = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
                 r.m_value2 = {{}, {}};
                 r.m_value3 = {{0.5f}, {}};
                 r.m_value4 = {{}, {2.5f}};
             });
         },
         124, "ALL_BW_STATUS", ""},
        {"all bandwidth: none", [] { return new S_TAllBWStatus(); }, 22, "ALL_BW_STATUS", "0000"},
        {"nack of 3",
         [] {
             return Make<S_TNackRequest>([](auto& r) {
                 r.m_source = 8;
                 r.m_samples = {1, 2, 0xffff};
             });
         },
         34, "NACK_REQUEST",
         "03000000"
         "08000000"
         "0100"
         "0200"
         "ffff"},
        {"sound: 10 bytes",
         [] {
             return Make<S_TSoundBuffer>([](auto& r) {
                 r.m_sessionId = 1;
                 r.m_counter = 2;
                 r.m_rtpHeader = QByteArray(16, 'h');
                 r.SetSamples(g_samples, 10);
             });
         },
         62, "SOUND_BUFFER", ""},
        {"vad", [] { return Make<S_TSoundVAD>([](auto& r) {
                         r.m_vad = {1, 0, 1};
                     }); }, 25, "SOUND_VAD",
         "0300"
         "010001"},
        {"video: 1000 bytes",
         [] {
             return Make<S_TVideoBuffer>([](auto& r) {
                 r.m_sessionId = 1;
                 r.m_counter = 2;
                 r.m_rtpHeader = QByteArray(20, 'v');
                 r.SetVideo(g_video, 1000);
             });
         },
         1056, "VIDEO_BUFFER", ""},
        {"video receive", [] { return Make<S_TVideoReceive>([](auto& r) { r.m_receive = true; }); }, 21,
         "VIDEO_RECEIVE", "01"},
        {"video stream",
         [] {
             return Make<S_TVideoStream>([](auto& r) {
                 r.resID = 1;
                 r.width = 2;
                 r.height = 3;
                 r.codec = 4;
                 r.start = true;
             });
         },
         34, "VIDEO_STREAM",
         "01000000"
         "02000000"
         "03000000"
         "04"
         "01"},
        // Contacts.
        {"contact list of three",
         [] {
             return Make<S_TContactList>([](auto& r) {
                 r.m_uids = {1, 2, 3};
                 r.m_flags1 = {true, false, true};
                 r.m_flags2 = {false, false, true};
             });
         },
         52, "CONTACT_LIST",
         "0300"
         "0100000000000000"
         "0200000000000000"
         "0300000000000000"
         "010001"
         "000001"},
        {"add contact, empty name",
         [] {
             return Make<S_TAddContact>([](auto& r) {
                 r.m_uid = 0xab;
                 r.m_flag2 = true;
             });
         },
         32, "ADD_CONTACT",
         "ab00000000000000"
         "0000"
         "00"
         "01"},
        {"remove contact", [] { return Make<S_TRemoveContact>([](auto& r) { r.m_uid = 0xab; }); }, 28, "REMOVE_CONTACT",
         "ab00000000000000"},
        {"contact status",
         [] {
             return Make<S_TContactStatus>([](auto& r) {
                 r.m_uid = 0xab;
                 r.m_status = 3;
             });
         },
         29, "CONTACT_STATUS",
         "ab00000000000000"
         "03"},
        {"chat message: 2 members, 3 letters",
         [] {
             return Make<S_TContactMessage>([](auto& r) {
                 r.m_owner = 1;
                 r.m_chatID = 2;
                 r.m_timestamp = 3;
                 r.m_contacts = {5, 7};
                 r.m_text = "abc";
                 r.m_action = 2;
             });
         },
         68, "CHAT_MESSAGE", ""},
    };
    return rows;
}

unsigned int ReadU32(const QByteArray& bytes, int at)
{
    unsigned int value = 0;
    C_TByteArray(bytes).GetData(static_cast<unsigned int>(at), value);
    return value;
}

// Reads one complete record back; null when the stream did not give exactly one.
std::unique_ptr<S_TMessage> ReadBack(const QByteArray& bytes, C_TCryptoAES* aes)
{
    C_TByteArray stream(bytes);
    S_TMessage* read = nullptr;
    const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(stream, read, aes);
    std::unique_ptr<S_TMessage> owned(read);
    if (result != S_TMessage::eReadResult::Done)
        return nullptr;
    return owned;
}

class S_TRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TCryptoAES::SetInitialisationVector(QByteArray(16, '\x07'));
        m_aes.SetAesSessionKey(kRecordsSessionKey);
    }

    RecordHooksScope m_hooks;
    C_TCryptoAES m_aes;
};

} // namespace

TEST_F(S_TRecordsTest, EveryRecordSizesWritesPrintsAndReadsBack)
{
    QSet<unsigned short> covered;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<S_TMessage> record(row.build());
        covered.insert(record->m_id);
        EXPECT_EQ(record->GetMessageSize(), row.size);
        EXPECT_EQ(record->ToString().section(' ', 0, 0), QString::fromLatin1(row.firstWord));

        // The plain form: trailer right behind the payload, payload as pinned.
        const QByteArray plain = record->ToByte();
        ASSERT_EQ(plain.size(), static_cast<int>(row.size + 2));
        EXPECT_EQ(ReadU32(plain, 0), row.size + 2);
        if (*row.payloadHex) {
            QByteArray unscrambled = plain;
            Unscramble(unscrambled);
            EXPECT_EQ(unscrambled.mid(20, static_cast<int>(row.size) - 20).toHex(), QByteArray(row.payloadHex));
        }
        std::unique_ptr<S_TMessage> read = ReadBack(plain, nullptr);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(TypeOf(*read), TypeOf(*record));
        EXPECT_EQ(read->ToByte(), plain);
        // Media buffers print the plain length they know, none before deciphering.
        const bool media = record->m_id == MSG_SOUND_BUFFER || record->m_id == MSG_VIDEO_BUFFER;
        if (!media) {
            EXPECT_EQ(read->ToString(), record->ToString());
        }

        // With a session key: enciphered unless the id always travels plain,
        // and read back by a connection holding the same key.
        std::unique_ptr<S_TMessage> keyed(row.build());
        keyed->m_key = record->m_key;
        keyed->SetAesCrypto(&m_aes);
        const unsigned int keyedSize = keyed->GetMessageSize();
        const QByteArray enciphered = keyed->ToByte();
        if (S_TMessage::IsCrypted(keyed->m_id))
            EXPECT_EQ(enciphered.size(), static_cast<int>(12 + ((keyedSize + 2 - 12) / 16 + 1) * 16));
        else
            EXPECT_EQ(enciphered.size(), static_cast<int>(keyedSize + 2));
        std::unique_ptr<S_TMessage> readKeyed = ReadBack(enciphered, &m_aes);
        ASSERT_NE(readKeyed, nullptr);
        EXPECT_EQ(readKeyed->ToByte(), enciphered);
        if (!media) {
            EXPECT_EQ(readKeyed->ToString(), keyed->ToString());
        }

        // A clone writes the same bytes.
        std::unique_ptr<S_TMessage> clone(record->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(TypeOf(*clone), TypeOf(*record));
        EXPECT_EQ(clone->ToByte(), plain);
    }
    // Every id but the payload-less ones, which their own tests cover.
    EXPECT_EQ(covered.size(), 81);
}

namespace {
struct FactoryRow
{
    unsigned short id;
    const std::type_info& type;
    unsigned int size; // GetMessageSize() of a fresh record
    const char* firstWord;
};

// clang-format off
const FactoryRow kFactory[] = {
    {0, typeid(S_TEmpty), 20, "EMPTY"}, {1, typeid(S_TPing), 20, "PING"}, {2, typeid(S_TPong), 20, "PONG"},
    {3, typeid(S_TInfo), 30, "INFO"}, {10, typeid(S_TContactList), 22, "CONTACT_LIST"},
    {11, typeid(S_TAddContact), 32, "ADD_CONTACT"}, {12, typeid(S_TRemoveContact), 28, "REMOVE_CONTACT"},
    {13, typeid(S_TContactStatus), 29, "CONTACT_STATUS"}, {14, typeid(S_TContactMessage), 49, "CHAT_MESSAGE"},
    {38, typeid(S_TServerRemoveSession), 28, "SERVER_REMOVE_SESSION"},
    {39, typeid(S_TServerAskNewSession), 38, "SERVER_ASK_NEW_SESSION"},
    {40, typeid(S_TServerRetNewSession), 39, "SERVER_RET_NEW_SESSION"},
    {41, typeid(S_TServerAskServerConnect), 26, "SERVER_ASK_SERVER_CONNECT"},
    {42, typeid(S_TServerAskConnect), 28, "SERVER_ASK_CONNECT"}, {43, typeid(S_TServerConnect), 23, "SERVER_CONNECT"},
    {44, typeid(S_TSessionConnect), 30, "SESSION_CONNECT"}, {57, typeid(S_TSessionUpdateFromToken), 22, "SESSION_UPDATE"},
    {59, typeid(S_TSessionAskDescription), 28, "SESSION_ASK_DESCRIPTION"},
    {60, typeid(S_TSessionDescription), 96, "SESSION_DESCRIPTION"}, {62, typeid(S_TSessionCreate), 28, "SESSION_CREATE"},
    {63, typeid(S_TSessionAskDisconnect), 32, "SESSION_ASK_DISCONNECT"},
    {64, typeid(S_TSessionDisconnect), 32, "SESSION_DISCONNECT"},
    {65, typeid(S_TSessionAskDestroy), 32, "SESSION_ASK_DESTROY"}, {66, typeid(S_TSessionDestroy), 28, "SESSION_DESTROY"},
    {67, typeid(S_TNewUserDescription), 45, "NEW_USER_DESCRIPTION"},
    {68, typeid(S_TUserInformations), 38, "USER_SELF_INFOS"}, {69, typeid(S_TUserRights), 29, "USER_RIGHTS"},
    {70, typeid(S_TSessionAllowUser), 39, "ALLOW_USER_ENTER"}, {71, typeid(S_TSocketStatus), 40, "SOCKET_STATUS"},
    {76, typeid(S_TAskDummy), 24, "ASK_DUMMY"}, {77, typeid(S_TDummy), 24, "DUMMY"},
    {79, typeid(S_TClientSelfChangeInfo), 37, "CLIENT_SELF_CHANGE_INFO"},
    {80, typeid(S_TClientRightsChangeInfo), 28, "CLIENT_RIGHTS_CHANGE_INFO"},
    {81, typeid(S_TSessionUpdateByMaster), 52, "SESSION_UPDATE_BY_MASTER"},
    {82, typeid(S_TSessionKick), 28, "SESSION_KICK_BY_MASTER"},
    {87, typeid(S_TLogicalFrameServer), 24, "LOGICAL_FRAME_SERVER"},
    {88, typeid(S_TLogicalFrameAck), 24, "LOGICAL_FRAME_ACK"}, {100, typeid(S_TDispatchMessage), 26, "DISPATCH_MESSAGE"},
    {102, typeid(S_TForceAcquire), 30, "ASK_ACQUIRE"}, {103, typeid(S_TAskAcquire), 30, "ASK_ACQUIRE"},
    {104, typeid(S_TRetAcquire), 27, "RET_ACQUIRE"}, {105, typeid(S_TAskRelease), 22, "ASK_RELEASE"},
    {106, typeid(S_TRetRelease), 26, "RET_RELEASE"}, {107, typeid(S_TAskLock), 24, "S_TAskLock"},
    {108, typeid(S_TAskUnlock), 24, "S_TAskUnlock"}, {109, typeid(S_TRetLock), 26, "S_TRetLock"},
    {110, typeid(S_TAskAddItem), 22, "ASK_ADD_ITEM"}, {111, typeid(S_TRetAddItem), 22, "RET_ADD_ITEM"},
    {112, typeid(S_TAskUpdateItem), 26, "ASK_UPDATE_ITEM"}, {113, typeid(S_TRetUpdateItem), 26, "RET_UPDATE_ITEM"},
    {114, typeid(S_TAskRemoveItem), 24, "REMOVE_ITEM"}, {115, typeid(S_TRetRemoveItem), 24, "ASK_REMOVE_ITEM"},
    {116, typeid(S_TAskInitTable), 20, "ASK_INIT_TABLE"}, {117, typeid(S_TAllTable), 24, "ALL_TABLE"},
    {118, typeid(S_TAckAllTable), 20, "ACK_ALL_TABLE"}, {119, typeid(S_TEndInitTable), 20, "END_INIT_TABLE"},
    {120, typeid(S_TAllZone), 24, "ALL_ZONE"}, {121, typeid(S_TAllChat), 24, "ALL_CHAT"},
    {122, typeid(S_TAskTryChangeItem), 26, "ASK_UPDATE_ITEM"}, {123, typeid(S_TRetTryChangeItem), 26, "RET_UPDATE_ITEM"},
    {130, typeid(S_TRtt), 41, "RTT"}, {131, typeid(S_TRtcpStat), 33, "RTCP_STAT"},
    {132, typeid(S_TLimitBPEmiter), 28, "LIMIT_BPEMITER"}, {133, typeid(S_TSendBWStatus), 71, "SEND_MY_BW_STATUS"},
    {134, typeid(S_TAllBWStatus), 22, "ALL_BW_STATUS"}, {135, typeid(S_TNackRequest), 28, "NACK_REQUEST"},
    {140, typeid(S_TAskAddItem), 22, "ASK_ADD_ITEM"}, {141, typeid(S_TRetAddItem), 22, "RET_ADD_ITEM"},
    {142, typeid(S_TAskRemoveItem), 24, "REMOVE_RES"}, {143, typeid(S_TRetRemoveItem), 24, "ASK_REMOVE_ITEM"},
    {154, typeid(S_TTextureBuffer), 29, "TEXTURE_BUFFER"}, {155, typeid(S_TAskTexture), 25, "ASK_TEXTURE"},
    {156, typeid(S_TReceiveTexture), 24, "RECEIVE_TEXTURE"},
    {157, typeid(S_TSplittedTextureBuffer), 32, "SPLITTED_TEXTURE_BUFFER"},
    {160, typeid(S_TNewResourceData), 31, "NEW_RESOURCE_DATA"}, {161, typeid(S_TAskResourceData), 24, "ASK_RESOURCE_DATA"},
    {162, typeid(S_TDeleteResourceData), 25, "DELETE_RESOURCE_DATA"}, {163, typeid(S_TResourceData), 30, "RESOURCE_DATA"},
    {164, typeid(S_TAskUploadResourceData), 32, "ASK_UPLOAD_RESOURCE_DATA_PART"},
    {165, typeid(S_TUpdateTransfertResourceStatus), 25, "UPDATE_TRANSFERT_RESOURCE_STATUS"},
    {170, typeid(S_TSoundBuffer), 52, "SOUND_BUFFER"}, {171, typeid(S_TSoundVAD), 22, "SOUND_VAD"},
    {180, typeid(S_TVideoBuffer), 56, "VIDEO_BUFFER"}, {182, typeid(S_TVideoReceive), 21, "VIDEO_RECEIVE"},
    {183, typeid(S_TVideoStream), 34, "VIDEO_STREAM"}, {200, typeid(S_TUdpKeepAlive), 29, "UDP_KEEP_ALIVE"},
    {201, typeid(S_TUdpAck), 21, "UDP_ACK"},
};
// clang-format on
} // namespace

// All 65,536 ids: exactly the 87 of the protocol give a record, of the right
// class, size and name, whose clone writes the same bytes.
TEST_F(S_TRecordsTest, FactorySweep)
{
    QMap<unsigned short, const FactoryRow*> expected;
    for (const FactoryRow& row : kFactory)
        expected.insert(row.id, &row);
    ASSERT_EQ(expected.size(), 87);

    int made = 0;
    for (unsigned int value = 0; value <= 0xFFFF; ++value) {
        const unsigned short id = static_cast<unsigned short>(value);
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
        const FactoryRow* row = expected.value(id, nullptr);
        if (!row) {
            ASSERT_EQ(record, nullptr) << "id " << id;
            continue;
        }
        SCOPED_TRACE(row->firstWord);
        ASSERT_NE(record, nullptr) << "id " << id;
        ++made;
        EXPECT_EQ(TypeOf(*record), row->type);
        EXPECT_EQ(record->m_id, id);
        EXPECT_EQ(record->GetMessageSize(), row->size);
        EXPECT_EQ(record->ToString().section(' ', 0, 0), QString::fromLatin1(row->firstWord));
        if (auto* media = dynamic_cast<S_TMediaBuffer*>(record.get()))
            media->m_rtpHeader = QByteArray(id == MSG_SOUND_BUFFER ? 16 : 20, 'r');

        std::unique_ptr<S_TMessage> clone(record->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(TypeOf(*clone), row->type);
        EXPECT_EQ(clone->m_id, id);
        const QByteArray bytes = record->ToByte();
        EXPECT_EQ(bytes.size(), static_cast<int>(row->size + 2));
        EXPECT_EQ(clone->ToByte(), bytes);
    }
    EXPECT_EQ(made, 87);
}
