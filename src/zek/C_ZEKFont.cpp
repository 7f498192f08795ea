/*
 * Turns a family and a size into the name of a font resource and looks that resource up while the
 * handle is being built. Families with graded tables take the first grade large enough for the
 * size; other families are looked up under their own name. The size and names read back come from
 * what was given or from the resource found.
 */
#include "zek/C_ZEKFont.h"

#include "resources/C_TResourceFont.h"
#include "resources/I_TResourceManager.h"
#include "zek/ZEK.h"

#include <climits>

namespace {

// Null without a resource manager; the handle is built all the same.
I_TResource* FindFont(const QString& name)
{
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    return resources != nullptr ? resources->GetResourceByName(name) : nullptr;
}

struct Grade
{
    int upTo; // the largest size of the grade
    const char* name;
};

// Each table must rise in size, as the first match wins, and ends with INT_MAX so that larger
// sizes get the last name.
const Grade kSerif[] = {{6, "Serif_6"}, {8, "Serif_8"}, {10, "Serif_10"}, {INT_MAX, "Serif_12"}};
const Grade kVerdana[] = {
    {6, "verdana_tiny"},        {7, "verdana_7"},        {8, "verdana_8"},       {9, "verdana_small"},
    {10, "verdana_10"},         {11, "verdana_11"},      {12, "verdana_medium"}, {13, "verdana_13"},
    {14, "verdana_14"},         {16, "verdana_medium2"}, {18, "verdana_18"},     {24, "verdana_large"},
    {32, "verdana_big"},        {48, "verdana_huge"},    {64, "verdana_giant"},  {96, "verdana_kraken"},
    {INT_MAX, "verdana_titan"},
};
const Grade kHandwriting[] = {{16, "Handwriting"},
                              {32, "Handwriting_2"},
                              {48, "Handwriting_3"},
                              {64, "Handwriting_4"},
                              {INT_MAX, "Handwriting_5"}};

template <std::size_t N>
QString Graded(const Grade (&grades)[N], int size)
{
    for (const Grade& grade : grades) {
        // For verdana, 15 passes over the grade of 14 and stops at 16, giving "verdana_medium2";
        // 200 ends at "verdana_titan". Zero and negative sizes get the first grade.
        if (size <= grade.upTo)
            return QLatin1String(grade.name);
    }
    return QLatin1String(grades[N - 1].name);
}

} // namespace

// The base class is built before the members, so the lookup uses the arguments and not m_name or
// m_size.
C_ZEKFont::C_ZEKFont(QString& name, int size)
    : C_ZEKResource(FindFont(ResourceName(name, size)))
    , m_name(name)
    , m_size(size)
{
}

// Leaves the name empty and the size 0, so GetSize asks the resource.
C_ZEKFont::C_ZEKFont(int id)
    : C_ZEKResource(FindResource(static_cast<unsigned int>(id)))
{
}

QString C_ZEKFont::ResourceName(const QString& family, int size)
{
    if (family == QLatin1String("Serif"))
        return Graded(kSerif, size);
    // One resource serves all sizes of this family.
    if (family == QLatin1String("roboto"))
        return family;
    if (family == QLatin1String("verdana"))
        return Graded(kVerdana, size);
    if (family == QLatin1String("Handwriting"))
        return Graded(kHandwriting, size);
    return family;
}

int C_ZEKFont::GetSize()
{
    if (m_size != 0)
        return m_size;
    // The cast gives null both for a missing resource and for one that is not a font.
    const auto* font = dynamic_cast<const C_TResourceFont*>(m_resource);
    return font != nullptr ? font->GetSize() : 0;
}

QString C_ZEKFont::GetIDName() const
{
    const auto* font = dynamic_cast<const C_TResourceFont*>(m_resource);
    return font != nullptr ? font->GetIDName() : QString();
}

void C_ZEKFont::RegisterZEKClass()
{
    // Scripts can build a font only from a family and a size; the constructor taking an id is not
    // bound.
    ZEK::Class<C_ZEKFont, ZEK::Instance::NoCopyNoDestroy>("Font")
        .constructor<C_ZEKFont(QString&, int)>()
        .set("GetName", &C_ZEKFont::GetName)
        .set("GetSize", &C_ZEKFont::GetSize)
        .set("GetID", &C_ZEKResource::GetID)
        .set("SetID", &C_ZEKResource::SetID);
}

void RegisterZEKFont()
{
    C_ZEKFont::RegisterZEKClass();
}
