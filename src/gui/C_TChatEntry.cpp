/*
 * Stores the user id of an entry, makes its background translucent and recalculates its layout at
 * once on request.
 */
#include "gui/C_TChatEntry.h"

#include <QLayout>

C_TChatEntry::C_TChatEntry(unsigned long long user, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_user(user)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void C_TChatEntry::ActivateLayouts()
{
    if (QLayout* entryLayout = layout())
        entryLayout->activate();
}
