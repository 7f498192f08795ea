/*
 * Deletes the shared meeting object and nulls its pointer; deleting null does nothing.
 */
#include "manager/C_TMeeting.h"

C_TMeeting* C_TMeeting::m_currentMeeting = nullptr;

void C_TMeeting::EndMeeting()
{
    delete m_currentMeeting;
    m_currentMeeting = nullptr;
}
