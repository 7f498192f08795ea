/*
 * Owns the contact chats and the one room chat, and passes contact messages, meeting changes and
 * presence on to them. Contact chats sit in a map keyed by chat id, where several owners may share
 * an id, so a lookup needs the owner as well. A new chat is filled in first, then listed, told of
 * a running meeting, given its history and last, where wanted, announced through NewChat. The room
 * chat lives outside the map and is replaced at each join.
 */
#include "contacts/C_TChatManager.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TContactServer.h"
#include "contacts/C_TRoomChat.h"
#include "global/I_TCore.h"
#include "global/S_TAllChat.h"
#include "network/I_TServersManager.h"
#include "synch/C_TSynchChat.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>

namespace {

QString SessionName()
{
    const I_TServersManager* session = I_TServersManager::getInstance();
    return session != nullptr ? session->GetSessionName() : QString();
}

unsigned long long SessionOwnerID()
{
    const I_TServersManager* session = I_TServersManager::getInstance();
    return session != nullptr ? session->GetSessionOwnerID() : 0;
}

unsigned long long ContactUserID()
{
    return C_TContactServer::m_myContactInstance != nullptr ? C_TContactServer::m_myContactInstance->GetUserID() : 0;
}

} // namespace

C_TChatManager::C_TChatManager(QObject* parent)
    : QObject(parent)
{
    _instance = this;
}

C_TChatManager::~C_TChatManager()
{
    // The chats are destroyed while _instance still points here, so code they run on the way out
    // can still reach the manager. A newer manager that has taken _instance over keeps it.
    m_chats.clear();
    m_roomChat.reset();
    if (_instance == this)
        _instance = nullptr;
}

QString C_TChatManager::UnknownNick()
{
    return QCoreApplication::translate("ChatClass", "Inconnu");
}

C_TChatInstance* C_TChatManager::FindChat(unsigned long long chatID, unsigned long long owner) const
{
    // The room chat answers for id 0 when its owner matches. Otherwise the owner picks one among
    // the chats that share the id, and null means none.
    if (chatID == 0 && m_roomChat && m_roomChat->GetOwner() == owner)
        return m_roomChat.get();
    const auto range = m_chats.equal_range(chatID);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->GetOwner() == owner)
            return it->second.get();
    return nullptr;
}

C_TChatInstance* C_TChatManager::FindDuoChat(unsigned long long uid) const
{
    if (C_TContactServer::m_myContactInstance == nullptr)
        return nullptr;
    for (const auto& entry : m_chats)
        if (entry.second->GetMembers().size() == 2 && entry.second->GetDuoOtherUID() == uid)
            return entry.second.get();
    return nullptr;
}

void C_TChatManager::List(C_TChatInstance* chat)
{
    // The map takes ownership, and the key is the id the chat has now: changing the id later would
    // leave the chat under the old key.
    m_chats.emplace(chat->GetChatID(), std::unique_ptr<C_TChatInstance>(chat));
}

void C_TChatManager::JoinIfTableStarted(C_TChatInstance* chat)
{
    // A chat created during a meeting was not yet listed when JoinAMeeting went round, so it is
    // told here.
    const I_TCore* core = I_TCore::getInstance();
    if (core != nullptr && core->IsTableStarted())
        chat->JoinAMeeting(SessionName());
}

C_TChatInstance* C_TChatManager::CreateNewChat(unsigned long long uid, const QString& name, bool announce)
{
    if (C_TContactServer::m_myContactInstance == nullptr)
        return nullptr;
    auto* chat = new C_TChatInstance(ContactUserID());
    if (uid != 0) {
        chat->AddMember(uid);
        chat->SetOther(uid);
    }
    List(chat);
    JoinIfTableStarted(chat);
    chat->LoadAuto();
    if (announce)
        emit NewChat(static_cast<qint64>(chat->GetChatID()), static_cast<qint64>(chat->GetOwner()), name);
    return chat;
}

C_TChatInstance* C_TChatManager::AddChat(unsigned long long chatID, unsigned long long owner,
                                         const QList<unsigned long long>& members)
{
    unsigned long long partner = 0;
    if (members.size() == 2) {
        // The partner is whichever of the two is not the user: for members 7 and 9 and user 9 it
        // is 7. An existing private chat with that partner is returned whatever chat id was asked
        // for, so the caller must not rely on the id.
        partner = members.at(0) == ContactUserID() ? members.at(1) : members.at(0);
        if (C_TChatInstance* duo = FindDuoChat(partner))
            return duo;
    }
    auto* chat = new C_TChatInstance(owner);
    chat->SetChatID(chatID);
    chat->SetMembers(members);
    if (members.size() == 2)
        chat->SetOther(partner);
    List(chat);
    JoinIfTableStarted(chat);
    chat->LoadAuto();
    emit NewChat(static_cast<qint64>(chatID), static_cast<qint64>(owner), QString());
    return chat;
}

bool C_TChatManager::EndOfChat(C_TChatInstance* chat)
{
    for (auto it = m_chats.begin(); it != m_chats.end(); ++it) {
        if (it->second.get() == chat) {
            // Released, not deleted: erasing the entry alone would destroy the chat, perhaps in
            // the middle of its own call. After this the map no longer owns it.
            it->second.release();
            m_chats.erase(it);
            return true;
        }
    }
    return false;
}

void C_TChatManager::ContactMessage(unsigned long long chatID, unsigned long long owner, unsigned long long sender,
                                    const QList<unsigned long long>& recipients, int action, const QString& text,
                                    const QDateTime& sent)
{
    C_TDatetime time(sent);
    C_TChatInstance* chat = FindChat(chatID, owner);
    switch (action) {
    case 0:
    case 2:
        // A text or an invitation may be the first sign of a chat, so it is created from the
        // recipients; an end for an unknown chat creates nothing.
        if (chat == nullptr)
            chat = AddChat(chatID, owner, recipients);
        if (chat == nullptr)
            return;
        if (action == 0)
            chat->AddMessage(sender, text, time, 255);
        else
            chat->UserInviteToMeeting(sender, text, time);
        break;
    case 3: SetMembersNick(recipients, text); break;
    case 4:
        if (chat != nullptr)
            chat->End();
        break;
    default: break;
    }
}

void C_TChatManager::NewRoomChat(unsigned long long owner)
{
    if (m_roomChat) {
        // The old chat is marked ended and signals it while it still exists, so directly connected
        // receivers can use it before reset destroys it.
        m_roomChat->SetEnded();
        emit m_roomChat->EndOfChat();
        m_roomChat.reset();
    }
    m_roomChat = std::make_unique<C_TRoomChat>(owner);
}

void C_TChatManager::JoinAMeeting(const QString& name, unsigned long long owner)
{
    for (const auto& entry : m_chats)
        entry.second->JoinAMeeting(name);
    NewRoomChat(owner);
    m_roomChat->JoinAMeeting(name);
}

void C_TChatManager::LeaveAMeeting()
{
    for (const auto& entry : m_chats)
        entry.second->LeaveAMeeting();
    if (m_roomChat) {
        // The ended room chat is kept and can still be read until the next join replaces it.
        m_roomChat->SetEnded();
        emit m_roomChat->EndOfChat();
    }
}

bool C_TChatManager::LoadRoomChatFromServer(S_TAllChat* message)
{
    // The cast picks the other overload; a null chat still opens the room chat, just without
    // earlier lines.
    if (message == nullptr)
        return LoadRoomChatFromServer(static_cast<const C_TSynchChat*>(nullptr));
    C_TSynchChat chat;
    const bool read = chat.Deserialize(message->m_buff);
    if (!read)
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > deserialize format error"));
    // The call stands first so that the chat opens even after a format error, with whatever was
    // read; the result is still false then.
    return LoadRoomChatFromServer(&chat) && read;
}

bool C_TChatManager::LoadRoomChatFromServer(const C_TSynchChat* chat)
{
    JoinAMeeting(SessionName(), SessionOwnerID());
    if (!m_roomChat) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > m_roomChat NULL !"));
        return false;
    }
    if (chat != nullptr) {
        // Synch takes a non-const pointer, so it works on a copy and the caller's chat stays as it
        // was.
        C_TSynchChat moved(*chat);
        m_roomChat->GetHistory()->Synch(&moved);
    }
    emit NewChat(0, static_cast<qint64>(m_roomChat->GetOwner()), QString());
    return true;
}

S_TAllChat* C_TChatManager::LoadRoomChatFromSave(const QString& folder)
{
    JoinAMeeting(SessionName(), SessionOwnerID());
    if (!m_roomChat) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > m_roomChat NULL !"));
        return nullptr;
    }
    S_TAllChat* message = m_roomChat->Load(folder);
    emit NewChat(0, static_cast<qint64>(m_roomChat->GetOwner()), QString());
    return message;
}

void C_TChatManager::StatusChange(unsigned long long uid, bool cameOnline, bool leftMeeting)
{
    // Only the chats the user owns invite: a contact coming online gets the
    // invitation it missed.
    const I_TServersManager* session = I_TServersManager::getInstance();
    const unsigned long long me = session != nullptr ? session->GetUserID() : 0;
    for (const auto& entry : m_chats) {
        C_TChatInstance* chat = entry.second.get();
        if (!chat->GetMembers().contains(uid))
            continue;
        chat->EmitMemeberChanged();
        if (leftMeeting)
            chat->UserLeaveMeeting(uid);
        if (cameOnline && chat->GetOwner() == me)
            chat->SendUpdateMembers();
    }
}

QString C_TChatManager::GetMemeberNick(unsigned long long uid) const
{
    QString nick = _hooks.userNick ? _hooks.userNick(uid) : QString();
    if (nick.isEmpty())
        nick = UnknownNick();
    // Nicknames received by message only stand in when the hook knows no name, so they cannot
    // replace one it gives.
    if (nick == UnknownNick() && m_memberNicks.contains(uid))
        return m_memberNicks.value(uid);
    return nick;
}

void C_TChatManager::SetMembersNick(const QList<unsigned long long>& uids, const QString& nicks)
{
    // Empty parts are kept so that each nickname stays at the index of its id: "Ann#|:|~#|:|~Bob"
    // for three ids names the first and the third and leaves the second unchanged. Too few parts
    // reject the whole list; extra ones are ignored.
    const QStringList parts = nicks.split(QStringLiteral("#|:|~"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < uids.size()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" Bad list size"));
        return;
    }
    for (int i = 0; i < uids.size(); ++i)
        if (!parts.at(i).isEmpty())
            m_memberNicks.insert(uids.at(i), parts.at(i));
}

void C_TChatManager::EditRoomMemebers()
{
    if (m_roomChat)
        emit m_roomChat->EditMembers();
}

C_TChatInstance* C_TChatManager::GetCurrentRoomChat()
{
    return m_roomChat.get();
}

QList<C_TChatInstance*> C_TChatManager::Chats() const
{
    QList<C_TChatInstance*> chats;
    for (const auto& entry : m_chats)
        chats.append(entry.second.get());
    return chats;
}
