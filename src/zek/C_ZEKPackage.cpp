/*
 * Stores a package's three texts when it is constructed and binds their getters and setters for
 * scripts.
 */
#include "zek/C_ZEKPackage.h"

#include "zek/ZEK.h"

C_ZEKPackage::C_ZEKPackage(const QString& key, const QString& name, const QString& description)
    : m_key(key)
    , m_name(name)
    , m_description(description)
{
}

void C_ZEKPackage::RegisterZEKClass()
{
    // The chain binds no constructor, which is what keeps scripts from making packages.
    ZEK::Class<C_ZEKPackage, ZEK::Instance::NoCopy>("Package")
        .set("SetName", &C_ZEKPackage::SetName)
        .set("GetName", &C_ZEKPackage::GetName)
        .set("SetKey", &C_ZEKPackage::SetKey)
        .set("GetKey", &C_ZEKPackage::GetKey)
        .set("SetDescription", &C_ZEKPackage::SetDescription)
        .set("GetDescription", &C_ZEKPackage::GetDescription);
}
