#pragma once

#include <QByteArray>

#include "global/I_TLogicalFrame.h"
#include "utils/I_TSerialize.h"

// Stand-ins for the core's synchronised item and logical frame, installed as
// the record layer's factories by the tests of this folder.

// An item whose bytes are whatever it holds; it refuses bytes that start with
// 0xFF. Live instances are counted so a test sees double or missing deletes.
class TestItem : public I_TSerialize
{
public:
    TestItem() { ++s_alive; }
    explicit TestItem(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        ++s_alive;
    }
    ~TestItem() override { --s_alive; }

    C_TByteArray Serialize() const override { return C_TByteArray(m_bytes); }
    unsigned int SerializeSize() const override { return static_cast<unsigned int>(m_bytes.size()); }
    bool Deserialize(const C_TByteArray& bytes) override
    {
        if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.at(0)) == 0xFF)
            return false;
        m_bytes = bytes;
        return true;
    }
    TestItem* Clone() const override { return new TestItem(m_bytes); }

    QByteArray m_bytes;
    static int s_alive;
};

// A frame whose id is its first four bytes (little-endian); it refuses fewer
// than four bytes.
class TestFrame : public I_TLogicalFrame
{
public:
    TestFrame() { ++s_alive; }
    explicit TestFrame(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        ++s_alive;
    }
    ~TestFrame() override { --s_alive; }

    C_TByteArray Serialize() const override { return C_TByteArray(m_bytes); }
    unsigned int SerializeSize() const override { return static_cast<unsigned int>(m_bytes.size()); }
    bool Deserialize(const C_TByteArray& bytes) override
    {
        if (bytes.size() < 4)
            return false;
        m_bytes = bytes;
        return true;
    }
    TestFrame* Clone() const override { return new TestFrame(m_bytes); }
    unsigned int GetID() const override
    {
        unsigned int id = 0;
        C_TByteArray(m_bytes).GetData(0u, id);
        return id;
    }

    QByteArray m_bytes;
    static int s_alive;
};

// Installs both stand-ins while alive; removes them afterwards.
class RecordHooksScope
{
public:
    RecordHooksScope();
    ~RecordHooksScope();
};
