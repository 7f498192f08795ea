#pragma once

#include "network/C_TThreadedNetworkClientTCP.h"
#include "utils/C_TList.h"

#include <QString>

#include <atomic>

// A link to a contact server (presence, contacts, chat): a room-server link
// of kind 5. The user's own link is the one the core joins after the login;
// long transfers on the GUI thread pump every link so that chat keeps
// flowing while they wait. Created, configured, pumped and destroyed on the
// GUI thread; the link's socket thread is the base class's.
class C_TContactServer : public C_TThreadedNetworkClientTCP
{
public:
    // The user's own link; null when there is none.
    inline static C_TContactServer* m_myContactInstance = nullptr;

    explicit C_TContactServer(const QString& room);
    ~C_TContactServer() override;

    // Creates the user's own link for that room, address and ports and
    // starts its thread; an earlier own link is destroyed first.
    static C_TContactServer* CreateMyContactServer(const QString& room, unsigned int ipv4,
                                                   const C_TList<unsigned short>& ports);
    // Deletes every link and forgets the own one.
    static void DestroyAll();
    // Reads what every open link received; sends what every link has queued.
    static void UpdateReadAll();
    static void UpdateSendAll();

    // The owner texts: the nickname, then the owner id.
    void SetOwner(const QString& nickname, const QString& ownerId);
    QString GetOwnerNickname() const { return m_ownerNickname; }
    QString GetOwnerId() const { return m_ownerId; }
    // Address, ports and the hexadecimal cipher key of the link.
    void Configure(unsigned int ipv4, const C_TList<unsigned short>& ports, const QString& cipherKey);
    // Queues the user's presence status (3 in a table, 1 outside).
    void SendContactStatus(unsigned char status);
    // The user's own status as the contact table reports it (2 until set).
    int GetContactStatus() const { return m_contactStatus; }
    void SetContactStatus(int status) { m_contactStatus = status; }
    QString GetRoom() const { return m_room; }

private:
    static QList<C_TContactServer*>& Links();

    QString m_room;
    QString m_ownerNickname;
    QString m_ownerId;
    std::atomic<int> m_contactStatus{2};
};
