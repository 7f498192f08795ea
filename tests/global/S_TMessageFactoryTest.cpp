/*
 * Holds the record factory to the protocol's id table. The table pairs an id with the first word
 * its record prints; the tests compare it with the macro list, build a record from each row, and
 * check that the remaining 16-bit ids yield null. Adding or removing an id means changing the
 * macro list, the table and the expected count of 87 together. The factory hands over ownership,
 * so the tests put its result in a unique_ptr at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QSet>

#include "global/S_TMessage.h"

namespace {

// Every id of the protocol with the first word its record prints.
const QList<QPair<unsigned short, QString>> kIds = {
    {0, "EMPTY"},
    {1, "PING"},
    {2, "PONG"},
    {3, "INFO"},
    {10, "CONTACT_LIST"},
    {11, "ADD_CONTACT"},
    {12, "REMOVE_CONTACT"},
    {13, "CONTACT_STATUS"},
    {14, "CHAT_MESSAGE"},
    {38, "SERVER_REMOVE_SESSION"},
    {39, "SERVER_ASK_NEW_SESSION"},
    {40, "SERVER_RET_NEW_SESSION"},
    {41, "SERVER_ASK_SERVER_CONNECT"},
    {42, "SERVER_ASK_CONNECT"},
    {43, "SERVER_CONNECT"},
    {44, "SESSION_CONNECT"},
    {57, "SESSION_UPDATE"},
    {59, "SESSION_ASK_DESCRIPTION"},
    {60, "SESSION_DESCRIPTION"},
    {62, "SESSION_CREATE"},
    {63, "SESSION_ASK_DISCONNECT"},
    {64, "SESSION_DISCONNECT"},
    {65, "SESSION_ASK_DESTROY"},
    {66, "SESSION_DESTROY"},
    {67, "NEW_USER_DESCRIPTION"},
    {68, "USER_SELF_INFOS"},
    {69, "USER_RIGHTS"},
    {70, "ALLOW_USER_ENTER"},
    {71, "SOCKET_STATUS"},
    {76, "ASK_DUMMY"},
    {77, "DUMMY"},
    {79, "CLIENT_SELF_CHANGE_INFO"},
    {80, "CLIENT_RIGHTS_CHANGE_INFO"},
    {81, "SESSION_UPDATE_BY_MASTER"},
    {82, "SESSION_KICK_BY_MASTER"},
    {87, "LOGICAL_FRAME_SERVER"},
    {88, "LOGICAL_FRAME_ACK"},
    {100, "DISPATCH_MESSAGE"},
    {102, "ASK_ACQUIRE"},
    {103, "ASK_ACQUIRE"},
    {104, "RET_ACQUIRE"},
    {105, "ASK_RELEASE"},
    {106, "RET_RELEASE"},
    {107, "S_TAskLock"},
    {108, "S_TAskUnlock"},
    {109, "S_TRetLock"},
    {110, "ASK_ADD_ITEM"},
    {111, "RET_ADD_ITEM"},
    {112, "ASK_UPDATE_ITEM"},
    {113, "RET_UPDATE_ITEM"},
    {114, "REMOVE_ITEM"},
    {115, "ASK_REMOVE_ITEM"},
    {116, "ASK_INIT_TABLE"},
    {117, "ALL_TABLE"},
    {118, "ACK_ALL_TABLE"},
    {119, "END_INIT_TABLE"},
    {120, "ALL_ZONE"},
    {121, "ALL_CHAT"},
    {122, "ASK_UPDATE_ITEM"},
    {123, "RET_UPDATE_ITEM"},
    {130, "RTT"},
    {131, "RTCP_STAT"},
    {132, "LIMIT_BPEMITER"},
    {133, "SEND_MY_BW_STATUS"},
    {134, "ALL_BW_STATUS"},
    {135, "NACK_REQUEST"},
    {140, "ASK_ADD_ITEM"},
    {141, "RET_ADD_ITEM"},
    {142, "REMOVE_RES"},
    {143, "ASK_REMOVE_ITEM"},
    {154, "TEXTURE_BUFFER"},
    {155, "ASK_TEXTURE"},
    {156, "RECEIVE_TEXTURE"},
    {157, "SPLITTED_TEXTURE_BUFFER"},
    {160, "NEW_RESOURCE_DATA"},
    {161, "ASK_RESOURCE_DATA"},
    {162, "DELETE_RESOURCE_DATA"},
    {163, "RESOURCE_DATA"},
    {164, "ASK_UPLOAD_RESOURCE_DATA_PART"},
    {165, "UPDATE_TRANSFERT_RESOURCE_STATUS"},
    {170, "SOUND_BUFFER"},
    {171, "SOUND_VAD"},
    {180, "VIDEO_BUFFER"},
    {182, "VIDEO_RECEIVE"},
    {183, "VIDEO_STREAM"},
    {200, "UDP_KEEP_ALIVE"},
    {201, "UDP_ACK"},
};

} // namespace

// The id list the enum and the factory are made from is the table above:
// every listed id makes a record of its own id, and every row is listed.
TEST(S_TMessageFactoryTest, TheIdListIsTheTable)
{
    // The helper macro keeps the value of a list entry and adds a comma, so the whole list expands
    // into this initialiser.
    const QList<unsigned short> listed = {
#define CORVALE_RECORD_ID_VALUE(name, value, record) value,
        CORVALE_RECORD_IDS(CORVALE_RECORD_ID_VALUE)
#undef CORVALE_RECORD_ID_VALUE
    };
    QSet<unsigned short> rows;
    for (const auto& row : kIds)
        rows.insert(row.first);
    EXPECT_EQ(QSet<unsigned short>(listed.begin(), listed.end()), rows);
    // Sets hide duplicates: an id listed twice would pass the comparison above but give 88 entries
    // against 87 rows.
    EXPECT_EQ(listed.size(), kIds.size());
    for (unsigned short id : listed) {
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->m_id, id);
    }
}

TEST(S_TMessageFactoryTest, UnknownIdsYieldNothing)
{
    QSet<unsigned short> known;
    for (const auto& row : kIds)
        known.insert(row.first);
    // A repeated id in the table would shrink the set below 87, and an id dropped from it would be
    // tested as unknown below.
    ASSERT_EQ(known.size(), 87);
    // The counter is wider than an id because an unsigned short would wrap from 65535 to 0 and the
    // loop would not end.
    for (unsigned int id = 0; id <= 0xFFFF; ++id) {
        if (known.contains(static_cast<unsigned short>(id)))
            continue;
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(static_cast<unsigned short>(id)));
        // An assertion rather than an expectation: a broken factory stops at the first wrong id
        // instead of reporting tens of thousands.
        ASSERT_EQ(record, nullptr) << "id " << id;
    }
}

TEST(S_TMessageFactoryTest, RecordsWithoutPayload)
{
    for (unsigned short id :
         {MSG_EMPTY, MSG_PING, MSG_PONG, MSG_ASK_INIT_TABLE, MSG_ACK_ALL_TABLE, MSG_END_INIT_TABLE}) {
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->m_id, id);
        // The size counts the 20-byte header without the two trailer bytes, which is why the
        // written form below has 22. The default cipher adds no padding.
        EXPECT_EQ(record->GetMessageSize(), 20u);
        EXPECT_EQ(record->m_sender, 0u);
        EXPECT_EQ(record->m_deliveryFilter, 0u);
        EXPECT_LT(record->m_key, 65535);
        EXPECT_EQ(record->GetAesCrypto(), S_TMessage::DefaultAes());
        EXPECT_EQ(record->ToByte().size(), 22);
        std::unique_ptr<S_TMessage> copy(record->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->ToString(), record->ToString());
    }
}

// Every id of the protocol has its record, of that id, printing its name.
TEST(S_TMessageFactoryTest, EveryProtocolIdHasItsRecord)
{
    for (const auto& row : kIds) {
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(row.first));
        ASSERT_NE(record, nullptr) << "id " << row.first;
        EXPECT_EQ(record->m_id, row.first);
        // The word is a label, not a unique name: 102 and 103 both print ASK_ACQUIRE. Empty
        // sections are skipped so leading spaces do not matter.
        EXPECT_EQ(record->ToString().section(' ', 0, 0, QString::SectionSkipEmpty), row.second) << "id " << row.first;
    }
}
