#pragma once

#include "global/S_TMessage.h"

#include <QList>

// One tile of an image-stream frame: its format (2 PNG, anything else JPEG),
// its number in the image's grid of tiles and its encoded bytes.
struct s_TTexturePart
{
    unsigned char m_format = 0;
    unsigned short m_index = 0;
    C_TByteArray m_data;
};

// One frame, or the changed tiles of one, of an image stream: the whole
// image's size, the tile edge and the tiles. Each tile's bytes carry a u32
// length; a part count larger than the parts present makes the record bad.
class S_TSplittedTextureBuffer : public S_TMessage
{
public:
    S_TSplittedTextureBuffer();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    // Held by value: the record owns its parts and a clone gets its own.
    QList<s_TTexturePart> m_parts;
    unsigned short m_width;
    unsigned short m_height;
    unsigned short m_splitSize;
};
