#pragma once

#include <QString>

#include "zek/C_ZEKResource.h"
#include "zek/ZEKInstance.h"

// The script handle of a named font resource ("Font"): a family and a size
// map onto one of the table's font names ("verdana", 12 is "verdana_medium");
// the font keeps the family and size it was given even when the table has no
// resource under that name.
class C_ZEKFont : public C_ZEKResource, public ZEK::Tracked
{
public:
    C_ZEKFont(QString& name, int size);
    explicit C_ZEKFont(int id);

    QString GetName() { return m_name; }
    // The size given, else the font resource's size, else 0.
    int GetSize();
    // The name the resource table knows the font resource by; "" without
    // one. Texts store this name.
    QString GetIDName() const;

    // The table's font name for a family and a size.
    static QString ResourceName(const QString& family, int size);

    static void RegisterZEKClass();

private:
    QString m_name;
    int m_size = 0;
};

// "Font" in the registration table.
void RegisterZEKFont();
