#pragma once

#include "zek/C_TListCharge.h"

#include <QStringList>

struct lua_State;

// The text list of the scripts ("StringList"). Scripts index it from 1: a
// position outside the list reads as the empty text and is never written,
// so indexing never makes the list grow. The texts a script puts in count
// against its package's bound (C_TListCharge).
class C_ZEKStringList : public QStringList
{
public:
    C_ZEKStringList() = default;
    C_ZEKStringList(const QStringList& texts)
        : QStringList(texts)
    {
    }
    virtual ~C_ZEKStringList() = default;

    QString get(int position) const;
    void set(int position, const QString& text);
    C_TListCharge& Charge() { return m_charge; }

    static void RegisterZEKClass();

private:
    // "list[position] = text" from a script: set, with the text's growth
    // over the one it replaces charged.
    static int LuaSet(lua_State* L);

    C_TListCharge m_charge;
};
