#pragma once

// The drop handler: documents dropped on the board and their conversion.
// Neutral until the drop handler is built.
class C_TDropfile
{
public:
    virtual ~C_TDropfile() = default;

    // Forgets the document shown by that item (pending conversions dropped,
    // a running converter stopped).
    virtual void DeleteDocument(unsigned int /*itemID*/) {}
};
