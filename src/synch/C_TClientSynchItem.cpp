#include "synch/C_TClientSynchItem.h"

#include "global/S_TAskAcquire.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskTryChangeItem.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TRetUpdateItem.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "network/I_TServersManager.h"
#include "synch/I_TSequencerClient.h"
#include "synch/I_TSynchItem.h"
#include "synch/I_TSynchItemManager.h"
#include "utils/LogMacros.h"

namespace {

unsigned long long LocalUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetUserID() : 0;
}

} // namespace

void C_TClientSynchItem::Create()
{
    if (!_instance)
        _instance = new C_TClientSynchItem();
}

void C_TClientSynchItem::Destroy()
{
    delete _instance;
    _instance = nullptr;
}

void C_TClientSynchItem::SetInstance(C_TClientSynchItem* instance)
{
    if (_instance != instance)
        delete _instance;
    _instance = instance;
}

bool C_TClientSynchItem::Send(S_TMessage* message)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (!servers || !message)
        return false;
    message->m_sender = servers->GetUserID();
    return servers->SendThroughSequencer(SERVER_LOGICAL, message);
}

I_TSynchItemManager* C_TClientSynchItem::Table() const
{
    if (m_table)
        return m_table;
    C_TMain* core = C_TMain::getInstance();
    return core ? core->m_itemManager : nullptr;
}

bool C_TClientSynchItem::Acquire(const QList<unsigned int>& ids)
{
    S_TAskAcquire request;
    request.m_itemsID = ids;
    unsigned int ms = 0;
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TSequencerClient* logical = servers ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
    request.m_frameID = logical ? logical->GetFrameID(ms) : 0;
    request.m_time = ms;
    return Send(&request);
}

bool C_TClientSynchItem::AddItem(I_TSynchItem* item, bool resource)
{
    if (!item)
        return false;
    S_TAskAddItem request(resource ? MSG_ASK_ADD_RES : MSG_ASK_ADD_ITEM);
    request.m_item = item; // pointed to, not owned
    return Send(&request);
}

bool C_TClientSynchItem::UpdateItem(I_TSynchItem* item)
{
    if (!item)
        return false;
    S_TAskUpdateItem request;
    request.m_itemID = item->GetID();
    request.m_buff = item->SerializeChanges();
    return Send(&request);
}

bool C_TClientSynchItem::RemoveItem(unsigned int id, bool resource)
{
    S_TAskRemoveItem request(resource ? MSG_ASK_REMOVE_RES : MSG_ASK_REMOVE_ITEM);
    request.m_itemID = id;
    if (!resource)
        return Send(&request);
    I_TServersManager* servers = I_TServersManager::getInstance();
    const bool logical = Send(&request);
    const bool file = servers && servers->SendThroughSequencer(SERVER_FILE, &request);
    return logical && file;
}

bool C_TClientSynchItem::TryToChange(I_TSynchItem* snapshot)
{
    if (!snapshot)
        return false;
    I_TSynchItemManager* table = Table();
    I_TSynchItem* item = table ? table->GetItem(snapshot->GetID()) : nullptr;
    if (!item) {
        LOG_WARNING("C_TClientSynchItem::TryToChange() > item doesn't exists, itemID="
                    + QString::number(snapshot->GetID()));
        return false;
    }
    const unsigned long long user = LocalUser();
    if (item->GetOwner() != user)
        Acquire({item->GetID()});
    // Applied here at once: offline nobody answers, and in a session the
    // other participants take the same bytes from the request.
    item->AcquireNoCallBack(user);
    const C_TByteArray bytes = snapshot->Serialize();
    item->Deserialize(bytes);
    S_TAskTryChangeItem request;
    request.m_itemID = snapshot->GetID();
    request.m_buff = bytes;
    Send(&request);
    return true;
}

void C_TClientSynchItem::ReceiveMessage(S_TMessage* message)
{
    if (!message)
        return;
    if (message->m_id == MSG_RET_UPDATE_ITEM)
        ReceiveUpdate(message);
}

void C_TClientSynchItem::ReceiveUpdate(S_TMessage* message)
{
    auto* answer = dynamic_cast<S_TRetUpdateItem*>(message);
    if (!answer || answer->m_sender == LocalUser())
        return;
    I_TSynchItemManager* table = Table();
    I_TSynchItem* item = table ? table->GetItem(answer->m_itemID) : nullptr;
    if (!item)
        return;
    // Only the owner may change an item; anything else is a forged or stale
    // change and would overwrite the owner's state.
    if (item->GetOwner() != answer->m_sender) {
        LOG_WARNING("C_TClientSynchItem::ReceiveUpdate() > update of item " + QString::number(answer->m_itemID)
                    + " from 0x" + QString::number(answer->m_sender, 16) + " who does not own it, dropped");
        return;
    }
    if (!item->Deserialize(answer->m_buff))
        LOG_WARNING("C_TClientSynchItem::ReceiveUpdate() > update of item " + QString::number(answer->m_itemID)
                    + " refused");
}
