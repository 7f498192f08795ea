#pragma once

#include <memory>

#include <QString>

#include "resources/C_TResource.h"

class QFont;

// A named font (resource type text). The QFont is made on first use from the
// family name and the size in points (at 96 pixels per inch) and lives as
// long as the resource. Only the family name travels in the item; a font
// rebuilt from an item has 12 points until SetSize.
class C_TResourceFont : public C_TResource
{
public:
    static constexpr int kDefaultSize = 12;

    C_TResourceFont(I_TResourceManager* resources, eResourceLocation location);
    // A font of that id without a table.
    explicit C_TResourceFont(unsigned int id);
    ~C_TResourceFont() override;

    bool IsLocalFile() const override { return false; }
    bool FromSynchItem(C_TSynchResource* item) override;
    void Dump(QString& text) override;

    virtual void SetFontName(const QString& name) { m_fontName = name; }
    virtual QString GetFontName() const { return m_fontName; }
    virtual void SetIDName(const QString& name) { m_idName = name; }
    virtual QString GetIDName() const { return m_idName; }
    // Weight 75 or 50 of an existing font object; nothing before one exists.
    virtual void SetBold(bool bold);
    // Points; a font object already made keeps its size.
    virtual void SetSize(int points) { m_size = points; }
    virtual int GetSize() const { return m_size; }

    // The font, made on first use; null while the name is empty.
    virtual QFont* GetFont();

protected:
    void WriteProperties(C_TSynchResource* item) override;

private:
    std::unique_ptr<QFont> m_font;
    QString m_fontName;
    QString m_idName;
    int m_size = kDefaultSize;
};
