/*
 * Parses records at a read offset, which returns to zero whenever the consumed prefix is cut.
 */
#include "global/C_TRecordDrain.h"

S_TMessage::eReadResult C_TRecordDrain::Next(S_TMessage*& message, C_TCryptoAES* aes)
{
    return S_TMessage::ReadFromByte(m_buffer, m_offset, message, aes);
}

void C_TRecordDrain::Compact()
{
    if (m_offset > 0)
        m_buffer.remove(0, m_offset);
    m_offset = 0;
}
