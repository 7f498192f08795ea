#include "manager/C_TSaveManager.h"

void C_TSaveManager::AddFileHashToCurrentSave(const QString& /*path*/)
{
    // Without a current save there is no hash list to extend.
}
