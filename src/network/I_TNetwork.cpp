/*
 * Turns a link status into its text by table lookup.
 */
#include "network/I_TNetwork.h"

QString I_TNetwork::GetStatusString(int status)
{
    // Indexed by eStatus, so the order must follow the enum.
    static const char* const texts[] = {"unknown", "disconnecting", "disconnected", "connecting", "connected",
                                        "logging", "logged",        "reconnecting", "tabbled"};
    if (status < 0 || status > eTabbled)
        return QString();
    return QString::fromLatin1(texts[status]);
}
