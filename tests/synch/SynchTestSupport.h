#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "network/C_TProcotolServerManager.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/C_TSynchItem.h"
#include "utils/C_TByteArray.h"

namespace synchtest {

// Reads a hex fixture of tests/data/synch ('#' starts a comment line).
inline C_TByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(CORVALE_TEST_DATA "/synch/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith('#'))
            hex += line;
    }
    return C_TByteArray(QByteArray::fromHex(hex));
}

// The server manager with a chosen local participant; installed as the
// singleton for the life of a ServersManagerScope.
class TestServersManager : public C_TProcotolServerManager
{
public:
    TestServersManager(unsigned long long user, signed char slot)
        : m_user(user)
        , m_slot(slot)
    {
    }
    unsigned long long GetUserID() const override { return m_user; }
    signed char GetSlotID() const override { return m_slot; }

    static void Install(unsigned long long user, signed char slot) { SetInstance(new TestServersManager(user, slot)); }

private:
    unsigned long long m_user;
    signed char m_slot;
};

struct ServersManagerScope
{
    ServersManagerScope(unsigned long long user, signed char slot) { TestServersManager::Install(user, slot); }
    ~ServersManagerScope() { I_TServersManager::Destroy(); }
};

// A plain item that counts how many of its kind are alive.
class CountedItem : public C_TSynchItem
{
public:
    explicit CountedItem(unsigned int id)
        : C_TSynchItem(id, 1, QString())
    {
        ++s_alive;
    }
    ~CountedItem() override { --s_alive; }
    static int s_alive;
};

// The smallest live table: plain items, hooks recorded.
class TestTable : public C_TSynchCommonManager
{
public:
    ~TestTable() override { Shut(); }
    TestTable* Clone() const override { return new TestTable(); }
    I_TSynchItem* FactoryItemNew() override { return new C_TSynchItem(0, 0, QString()); }
    bool Save(const QString&) override { return false; }
    bool Load(const QString&) override { return false; }
    void Start() override {}
    bool OnNewItem(I_TSynchItem* item) override
    {
        newIds.append(item->GetID());
        return true;
    }
    void OnDeleteItem(I_TSynchItem* item) override { deleteIds.append(item->GetID()); }

    size_t Removed() const { return m_removedItems.size(); }
    size_t Deleted() const { return m_deletedItems.size(); }

    QList<unsigned int> newIds;
    QList<unsigned int> deleteIds;
};

// An owned item with a header, ready for the owner-guarded setters.
inline C_TSynchItem* MakeItem(unsigned int id, unsigned long long owner, unsigned char type = 1,
                              const QString& name = QString())
{
    auto* item = new C_TSynchItem(id, type, QStringLiteral("Cls"));
    item->SetName(name);
    item->Acquire(owner);
    return item;
}

} // namespace synchtest
