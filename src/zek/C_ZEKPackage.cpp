#include "zek/C_ZEKPackage.h"

#include "zek/ZEK.h"

void C_ZEKPackage::RegisterZEKClass()
{
    ZEK::Class<C_ZEKPackage, ZEK::Instance::NoCopy>("Package");
}
