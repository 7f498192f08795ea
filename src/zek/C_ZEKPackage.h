#pragma once

#include <QString>

// The description of a package as scripts see it ("Package"): its key, name
// and description, fixed when it is made. Handed out by the application
// object in "PackageList"s, which keep it alive; scripts cannot make one.
class C_ZEKPackage
{
public:
    C_ZEKPackage() = default;
    C_ZEKPackage(const QString& key, const QString& name, const QString& description);
    C_ZEKPackage(const C_ZEKPackage&) = delete;
    C_ZEKPackage& operator=(const C_ZEKPackage&) = delete;
    virtual ~C_ZEKPackage() = default;

    QString GetKey() const { return m_key; }
    QString GetName() const { return m_name; }
    QString GetDescription() const { return m_description; }
    // A description belongs to the catalogue: the setters take a text and
    // change nothing, so every list showing the package shows the same one.
    void SetKey(const QString& /*key*/) {}
    void SetName(const QString& /*name*/) {}
    void SetDescription(const QString& /*description*/) {}

    static void RegisterZEKClass();

private:
    QString m_key;
    QString m_name;
    QString m_description;
};
