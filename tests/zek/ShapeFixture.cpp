/*
 * Writes a board item's property as one line of text, so that a test can compare its elements with
 * a single string. The item is looked up first, then its property, and each element is read
 * according to the property's type.
 */
#include "ShapeFixture.h"

#include "items/I_TItem.h"
#include "synch/I_TProperty.h"

namespace shapes {

std::string ShapeFixture::Elements(unsigned int item, unsigned short id)
{
    I_TItem* board = Item(item);
    const I_TProperty* property = board != nullptr ? board->GetIProperty(id) : nullptr;
    // A missing item and a missing property give the same answer; a property of size 0 gives "[]"
    // instead.
    if (property == nullptr)
        return "none";
    QString text = QStringLiteral("[");
    for (int index = 0; index < property->GetSize(); ++index) {
        if (index > 0)
            text += QStringLiteral(", ");
        switch (property->GetType()) {
        case I_TProperty::TLong: {
            int value = 0;
            property->GetPropertyValue(index, &value);
            text += QString::number(value);
            break;
        }
        case I_TProperty::TDouble: {
            float value = 0;
            property->GetPropertyValue(index, &value);
            // QString::number keeps six significant digits, so a float 0.1 reads "0.1".
            text += QString::number(static_cast<double>(value));
            break;
        }
        case I_TProperty::TBool: {
            bool value = false;
            property->GetPropertyValue(index, &value);
            text += value ? QStringLiteral("true") : QStringLiteral("false");
            break;
        }
        case I_TProperty::TString: {
            QString value;
            property->GetPropertyValue(index, &value);
            // Quotes inside the value are not escaped.
            text += QLatin1Char('"') + value + QLatin1Char('"');
            break;
        }
        }
    }
    return (text + QLatin1Char(']')).toStdString();
}

} // namespace shapes
