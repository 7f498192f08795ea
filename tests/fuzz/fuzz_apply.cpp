// Room records that pass framing, handed to the code that applies them: the
// logical client (session records, logical frames and what they carry), the
// item-protocol client (item, table, chat and zone records and the answers
// to this client's requests) and the file client. They act on an item table
// holding system items, items of another participant and the local user's
// own items; afterwards every item still writes the bytes it announces.
//
// Input: one byte choosing the receiver (0 logical, 1 item protocol, 2 file),
// one choosing the sender stamped on every record (the server, the local
// user, another participant), then records as a little-endian u16 id, a u16
// payload length and the payload. Payloads their record refuses are skipped;
// the others are framed as the server frames them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "file/C_TFileSequencerClient.h"
#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzTable.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TMessage.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/CoreWiring.h"
#include "network/I_TServersManager.h"
#include "resources/I_TResourceManager.h"
#include "support/FakeLink.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TLogicalSequencerClient.h"
#include "synch/C_TSequencerClientConnect.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Requests the item-protocol client would send go to the logical client's
// fake link, where they are kept and dropped with it.
class FuzzItemClient : public C_TClientSynchItem
{
public:
    static FuzzItemClient* Install()
    {
        auto* client = new FuzzItemClient();
        SetInstance(client);
        return client;
    }
    I_TSequencerClient* logical = nullptr;

protected:
    I_TSequencerClient* LogicalClient() const override { return logical; }
};

struct Environment
{
    Environment()
    {
        FuzzCore::Get();
        InstallRecordFactories();
        if (I_TMessageEmitter::getInstance() == nullptr)
            I_TMessageEmitter::Create();
        fuzztable::Servers::Install();
        fuzztable::PackageManager::Install();
        items = FuzzItemClient::Install();
    }
    I_TResourceManager resources;
    FuzzItemClient* items = nullptr;
};

// A board item under the root, owned by owner (0: nobody), with a position.
void Board(C_TItemManager& table, unsigned int id, unsigned long long owner)
{
    auto* item = new C_TItem(&table, id, 0, QStringLiteral("Token"), QStringLiteral("token"));
    if (!table.AddItem(static_cast<I_TSynchItem*>(item))) {
        delete item;
        return;
    }
    item->SetParentID(1);
    item->CreateProperty(1, I_TProperty::TDouble, 4, false);
    if (owner != 0)
        item->AcquireNoCallBack(owner);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment environment;
    if (size < 1)
        return 0;
    C_TMain* core = FuzzCore::Get().Core();
    auto table = std::make_unique<fuzztable::Table>(&environment.resources);
    core->m_itemManager = table.get();
    table->Init();
    Board(*table, 0x00A11C01, fuzztable::kUser);
    Board(*table, 0x00A11C02, fuzztable::kUser);
    Board(*table, 0x00000B01, 0xB0B);
    Board(*table, 0x00000B02, 0);

    static const unsigned long long kSenders[] = {0, fuzztable::kUser, 0xB0B};
    const unsigned long long sender = size > 1 ? kSenders[data[1] % 3] : 0;
    C_TByteArray stream;
    for (size_t at = 2; at + 4 <= size;) {
        const unsigned short id = static_cast<unsigned short>(data[at] | (data[at + 1] << 8));
        const size_t length = std::min<size_t>(data[at + 2] | (data[at + 3] << 8), size - at - 4);
        const C_TByteArray payload(reinterpret_cast<const char*>(data + at + 4), static_cast<int>(length));
        at += 4 + length;
        const std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
        if (!record || record->ChildFromByte(payload, 0) != payload.size())
            continue;
        record->m_sender = sender;
        stream.append(record->ToByte());
    }

    FakeLink link;
    link.userId = fuzztable::kUser;
    link.incoming = stream;
    C_TLogicalSequencerClient logical(&link);
    environment.items->logical = &logical;
    switch (data[0] % 3) {
    case 0: logical.UpdateFrame(false); break;
    case 1:
        link.incoming.clear();
        for (int records = 0; records < 256 && !stream.isEmpty(); ++records) {
            S_TMessage* record = nullptr;
            const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(stream, record, nullptr);
            if (result == S_TMessage::eReadResult::NeedMore)
                break;
            const std::unique_ptr<S_TMessage> owned(record);
            if (record != nullptr)
                environment.items->ReceiveMessage(record);
        }
        break;
    default: {
        C_TFileSequencerClient file(&link);
        file.UpdateFrame(false);
        file.Stop();
        break;
    }
    }
    table->Update(false);
    environment.items->logical = nullptr;
    logical.Stop();

    // Whatever was applied, every item still writes the bytes it announces.
    for (unsigned int id : table->GetItemIDList()) {
        if (I_TItem* item = table->GetClientItem(id))
            Check(static_cast<unsigned int>(item->Serialize().size()) == item->SerializeSize());
    }
    core->m_itemManager = nullptr;
    return 0;
}
