#pragma once

#include "resources/I_TResource.h"

#include <QString>

#include <map>
#include <memory>

class I_TProperty;
class I_TResourceManager;

// What a package made outside its Lua state that stays in memory on every
// participant's machine: the values of item properties (their strings
// above all), the properties' cells, the items it created and the resources
// (pictures with their pixels, streams with their frames), and the script
// lists it grew (C_TListCharge: texts and numbers held by the lists' own
// storage, outside the state's allocator). Counted per item property and
// per resource, so that a rewrite replaces what the property or the
// resource held and a deleted property, item or resource gives its bytes
// back, and in one account the lists share, each giving back its own;
// C_TScriptLimits keeps the sum, with what the state itself holds, within
// the package's bound.
// GUI thread only, as the state.
class C_TPackageMade
{
public:
    // Rough costs in memory: an item with its scene object, a property, one
    // cell of a property, a string's own header.
    static constexpr long long kItemBytes = 4096;
    static constexpr long long kPropertyBytes = 128;
    static constexpr long long kCellBytes = 16;
    static constexpr long long kStringBytes = 32;
    // A resource with its entry in the table; a pixel of a picture; the
    // frames a stream keeps (its texture and two waiting pictures) at a
    // 640x480 picture, as its size is known only once a source feeds it.
    static constexpr long long kResourceBytes = 1024;
    static constexpr long long kPixelBytes = 4;
    static constexpr long long kStreamBytes = kResourceBytes + 3 * 640 * 480 * kPixelBytes;
    // An element's slot in a script list, with the room a growing list
    // keeps ahead.
    static constexpr long long kListSlotBytes = 16;

    // What a string value of that many UTF-16 units holds.
    static long long StringBytes(long long length) { return length > 0 ? kStringBytes + 2 * length : 0; }
    // What the strings at [from, to) of the property hold (0 for another type).
    static long long StringsHeld(const I_TProperty& property, int from, int to);
    // What a new resource of that type holds once made: a picture its
    // pixels, read from its file's header alone (a picture of the network,
    // not here yet, its entry only), a stream its frames.
    static long long NewResourceBytes(I_TResourceManager* resources, I_TResource::eResourceType type,
                                      I_TResource::eResourceLocation location, const QString& path);
    // What a picture made of the source's pixels holds.
    static long long CopiedPictureBytes(I_TResource* source);
    // What a picture resource of that size holds with its pixels.
    static long long PictureBytes(long long width, long long height)
    {
        return kResourceBytes + (width > 0 && height > 0 ? width * height * kPixelBytes : 0);
    }

    long long Bytes() const { return m_total + *m_lists; }
    // The account the package's script lists charge.
    const std::shared_ptr<long long>& Lists() const { return m_lists; }
    // Adds bytes (negative: gives back) to what that property of the item
    // holds; property 0 is the item itself. Never below 0.
    void Add(unsigned int item, unsigned short property, long long bytes);
    void ForgetProperty(unsigned int item, unsigned short property);
    void ForgetItem(unsigned int item);
    // What the resource of that id holds (0 for one the package did not
    // make); setting it replaces what it held, as a resource made again
    // under its name replaces its former picture.
    long long ResourceHeld(unsigned int resource) const;
    void SetResource(unsigned int resource, long long bytes);
    void ForgetResource(unsigned int resource) { SetResource(resource, 0); }

private:
    static unsigned long long Key(unsigned int item, unsigned short property)
    {
        return (static_cast<unsigned long long>(item) << 16) | property;
    }

    std::map<unsigned long long, long long> m_bytes;
    std::map<unsigned int, long long> m_resources;
    long long m_total = 0;
    std::shared_ptr<long long> m_lists = std::make_shared<long long>(0);
};
