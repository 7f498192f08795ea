// Item bytes, table bytes and property bytes from peers and save files: any
// input is either refused or read into an object whose own bytes have exactly
// the announced size and read back. The first input byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "synch/C_TProperty.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/C_TSynchItem.h"
#include "synch/C_TSynchItemManager.h"
#include "synch/C_TSynchResource.h"

namespace {

// A concrete table for the byte readers: its item hooks accept whatever is read, while Save and
// Load refuse, so no files are involved.
class FuzzTable : public C_TSynchCommonManager
{
public:
    // Shut() runs here because virtual calls still reach this class's overrides; once the base
    // destructor runs, they no longer do.
    ~FuzzTable() override { Shut(); }
    // Gives an empty table, not a copy of the items, so its result cannot be used to compare
    // contents.
    FuzzTable* Clone() const override { return new FuzzTable(); }
    I_TSynchItem* FactoryItemNew() override { return new C_TSynchItem(0, 0, QString()); }
    bool Save(const QString&) override { return false; }
    bool Load(const QString&) override { return false; }
    void Start() override {}
    bool OnNewItem(I_TSynchItem*) override { return true; }
    void OnDeleteItem(I_TSynchItem*) override {}
};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The object's bytes have the announced size and a fresh object reads them.
template <typename T, typename Fresh>
void CheckRoundTrip(const T& object, Fresh fresh)
{
    // The fresh callable must return an owning pointer to a new object on each call. An object
    // that writes no bytes passes only if its announced size is 0 too, and is not read back.
    const C_TByteArray bytes = object.Serialize();
    Check(static_cast<unsigned int>(bytes.size()) == object.SerializeSize());
    if (bytes.isEmpty())
        return;
    auto copy = fresh();
    Check(copy->Deserialize(bytes));
    // Comparing bytes rather than fields also catches a value that is read but lost on writing.
    Check(copy->Serialize() == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const C_TByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    auto freshItem = [] { return std::make_unique<C_TSynchItem>(0, 0, QString()); };
    // For example, a first byte of 8 gives 8 % 6 = 2, the table reader.
    switch (data[0] % 6) {
    case 0: {
        auto item = freshItem();
        if (item->Deserialize(bytes))
            CheckRoundTrip(*item, freshItem);
        break;
    }
    case 1: {
        // An item already known and owned: refused bytes leave it unchanged.
        C_TSynchItem item(0x333340, 9, QStringLiteral("Text"));
        item.Acquire(0x1122334455667788ULL);
        auto* member = new C_TSynchItem(0x333341, 1, QString());
        member->Acquire(0x1122334455667788ULL);
        // An accepted member is left to the item; a refused one still belongs to this function and
        // is deleted here.
        if (!item.AddMember(member))
            delete member;
        // Taken after the owner and member are set, so a refusal is compared with the prepared
        // item, not a blank one.
        const C_TByteArray before = item.Serialize();
        if (!item.Deserialize(bytes))
            Check(item.Serialize() == before);
        else
            Check(static_cast<unsigned int>(item.Serialize().size()) == item.SerializeSize());
        break;
    }
    case 2: {
        FuzzTable table;
        table.AddItem(new C_TSynchItem(C_TSynchCommonManager::kUserGlobalBlock, 1, QString()));
        const C_TByteArray before = table.Serialize();
        if (!table.Deserialize(bytes))
            Check(table.Serialize() == before);
        // Runs after a refusal as well: the table then still has to round-trip with the item added
        // above.
        CheckRoundTrip(table, [] { return std::make_unique<FuzzTable>(); });
        break;
    }
    case 3: {
        C_TSynchItemManager table;
        if (table.Deserialize(bytes)) {
            Check(static_cast<unsigned int>(table.Serialize().size()) == table.SerializeSize());
            std::unique_ptr<C_TSynchItemManager> copy(table.Clone());
            Check(copy->Serialize() == table.Serialize());
        } else {
            // The table started fresh, so a refusal is checked against a fixed size instead of
            // earlier bytes.
            Check(table.SerializeSize() == 3);
        }
        break;
    }
    case 4: {
        C_TProperty property(1, nullptr, C_TProperty::TString, 2, false);
        property.SetPropertyValue(0, QStringLiteral("old"), true);
        const C_TByteArray before = property.Serialize();
        // The fresh property is built without the string type, so equal bytes require the type to
        // come from the input.
        if (property.Deserialize(bytes))
            CheckRoundTrip(property, [] { return std::make_unique<C_TProperty>(1, nullptr, false); });
        else
            Check(property.Serialize() == before);
        break;
    }
    default: {
        C_TSynchResource resource(I_TResource::TBitmap, I_TResource::TPackage, 0);
        if (resource.Deserialize(bytes)) {
            std::unique_ptr<C_TSynchResource> copy(resource.Clone());
            Check(copy->GetResType() == resource.GetResType());
        }
        break;
    }
    }
    return 0;
}
