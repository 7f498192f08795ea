#pragma once

#include <QString>

// The contact table as the room sees it: names of participants met at the
// table and the contacts added automatically.
class C_TContactManager
{
public:
    virtual ~C_TContactManager() = default;

    virtual void SetTableContactNick(unsigned long long /*userId*/, const QString& /*name*/) {}
    virtual void AutoAdd(const QString& /*contactName*/) {}
    // The nick known for a contact name; empty when no contact has that name.
    virtual QString GetContactNick(const QString& /*contactName*/) const { return QString(); }
    // The signed-in user's id at the contact server; 0 without one.
    virtual unsigned long long GetMyUID() const { return 0; }
    // The display nick of a user; never empty.
    QString GetContactNick(unsigned long long /*user*/, bool /*raw*/) const { return QString(); }
    // The signed-out user's contacts are forgotten.
    virtual void Reset() {}
};
