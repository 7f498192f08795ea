/*
 * Sets the id and puts the record's name before the item text.
 */
#include "global/S_TAskRelease.h"

S_TAskRelease::S_TAskRelease()
    : S_TItemMessage(MSG_ASK_RELEASE)
{
}

QString S_TAskRelease::ToString()
{
    return QStringLiteral("ASK_RELEASE ") + S_TItemMessage::ToString();
}
