/*
 * Makes a QFont on demand from a family name and a size in points, and carries the name alone
 * through the resource item. Once made, the QFont is kept, so later changes of name or size do not
 * reach it.
 */
#include "resources/C_TResourceFont.h"

#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"

#include <QFont>

C_TResourceFont::C_TResourceFont(I_TResourceManager* resources, eResourceLocation location)
    : C_TResource(resources)
{
    m_type = TText;
    m_location = location;
}

C_TResourceFont::C_TResourceFont(unsigned int id)
    : C_TResourceFont(nullptr, TLocal)
{
    m_id = id;
}

C_TResourceFont::~C_TResourceFont() = default;

QFont* C_TResourceFont::GetFont()
{
    if (!m_font && !m_fontName.isEmpty()) {
        m_font = std::make_unique<QFont>(m_fontName);
        // Points to pixels at 96 per inch, rounded down: 12 points give 12 x 96 / 72 = 16.
        const int pixels = m_size * 96 / 72;
        if (pixels > 0)
            m_font->setPixelSize(pixels);
        m_font->setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferAntialias | QFont::PreferQuality));
    }
    return m_font.get();
}

void C_TResourceFont::SetBold(bool bold)
{
    // GetFont makes the font here when a name is set, which also fixes its size; SetSize must
    // therefore come first.
    if (QFont* font = GetFont())
        font->setWeight(bold ? 75 : 50);
}

void C_TResourceFont::WriteProperties(C_TSynchResource* item)
{
    item->SetProperty(1, StringProperty(m_fontName, 0));
}

bool C_TResourceFont::FromSynchItem(C_TSynchResource* item)
{
    if (!item)
        return false;
    const C_TByteArray bytes = item->GetProperty(1);
    unsigned short count = 0;
    // The count must be readable and that many bytes must follow it.
    if (bytes.GetData(0U, count) == 0 || !bytes.Fits(2, count))
        return true; // too short: the name stays
    QString name;
    bytes.GetData(0U, name);
    m_fontName = name;
    return true;
}

void C_TResourceFont::Dump(QString& text)
{
    C_TResource::Dump(text);
    text += QStringLiteral(" name=") + m_fontName;
}
