// Board-item bytes from peers and save files, read by the board item itself
// (Deserialize) and by a container for one of its members (DeserializeMember).
// Any input is either refused, leaving the item as it was, or read into an
// item whose bytes have the announced size and read back to the same bytes.
// The first input byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The item's bytes have the announced size, and a fresh item of another
// table (the item's members already hold their ids in its own) reads them
// back to the same bytes.
void CheckRoundTrip(I_TResourceManager& resources, const C_TItem& item)
{
    const C_TByteArray bytes = item.Serialize();
    Check(static_cast<unsigned int>(bytes.size()) == item.SerializeSize());
    C_TItemManager other(&resources, nullptr);
    {
        C_TItem copy(&other, 0);
        Check(copy.Deserialize(bytes));
        Check(copy.Serialize() == bytes);
    }
    other.Shut();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const C_TByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    I_TResourceManager resources;
    C_TItemManager table(&resources, nullptr);
    switch (data[0] % 3) {
    case 0: {
        C_TItem item(&table, 0);
        if (item.Deserialize(bytes))
            CheckRoundTrip(resources, item);
        break;
    }
    case 1: {
        // An item already known and owned by someone: refused bytes leave it
        // unchanged.
        C_TItem item(&table, 0x333350, 9, QStringLiteral("Text"), QStringLiteral("note"));
        item.AcquireNoCallBack(0x1122334455667788ULL);
        const C_TByteArray before = item.Serialize();
        if (!item.Deserialize(bytes))
            Check(item.Serialize() == before);
        else
            Check(static_cast<unsigned int>(item.Serialize().size()) == item.SerializeSize());
        break;
    }
    default: {
        // A container reading one member's bytes.
        C_TItem container(&table, 0x333360, 10, QStringLiteral("Group"), QStringLiteral("group"));
        const C_TByteArray before = container.Serialize();
        if (!container.DeserializeMember(bytes))
            Check(container.Serialize() == before);
        Check(static_cast<unsigned int>(container.Serialize().size()) == container.SerializeSize());
        break;
    }
    }
    table.Shut();
    return 0;
}
