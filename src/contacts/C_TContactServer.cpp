#include "contacts/C_TContactServer.h"

#include "global/S_TContactStatus.h"
#include "utils/C_TByteArray.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

C_TContactServer::C_TContactServer(const QString& room)
    : m_room(room)
{
    SetServerType(SERVER_CONTACT);
    Links().append(this);
}

C_TContactServer::~C_TContactServer()
{
    Links().removeAll(this);
    if (m_myContactInstance == this)
        m_myContactInstance = nullptr;
}

QList<C_TContactServer*>& C_TContactServer::Links()
{
    static QList<C_TContactServer*> links;
    return links;
}

C_TContactServer* C_TContactServer::CreateMyContactServer(const QString& room, unsigned int ipv4,
                                                          const C_TList<unsigned short>& ports)
{
    delete m_myContactInstance;
    auto* link = new C_TContactServer(room);
    link->C_TThreadedNetworkClientTCP::Configure(ipv4, ports, SERVER_CONTACT);
    link->Start();
    m_myContactInstance = link;
    return link;
}

void C_TContactServer::DestroyAll()
{
    const QList<C_TContactServer*> links = Links();
    for (C_TContactServer* link : links)
        delete link;
    m_myContactInstance = nullptr;
}

void C_TContactServer::UpdateReadAll()
{
    // Contact records are read so that the socket's buffer never fills; the
    // contact and chat tables that would act on them live elsewhere.
    for (C_TContactServer* link : Links()) {
        C_TByteArray record;
        while (link->ReadMessageTCP(record))
            record.clear();
    }
}

void C_TContactServer::UpdateSendAll()
{
    for (C_TContactServer* link : Links())
        if (link->HasDataToSend())
            link->SendAll();
}

void C_TContactServer::SetOwner(const QString& nickname, const QString& ownerId)
{
    m_ownerNickname = nickname;
    m_ownerId = ownerId;
}

void C_TContactServer::Configure(unsigned int ipv4, const C_TList<unsigned short>& ports, const QString& cipherKey)
{
    C_TThreadedNetworkClientTCP::Configure(ipv4, ports, SERVER_CONTACT);
    SetCryptKey(cipherKey.toLatin1());
}

void C_TContactServer::SendContactStatus(unsigned char status)
{
    S_TContactStatus record;
    record.m_uid = GetUserID();
    record.m_status = status;
    if (!AddMessage(&record))
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > status %1 not queued").arg(status));
}
