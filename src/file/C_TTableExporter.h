#pragma once

#include <QPixmap>
#include <QString>

// Exports of the table. Today the confidentiality label that pictures taken
// off a confidential room carry.
class C_TTableExporter
{
public:
    // A copy of picture with label drawn across its middle in Arial (the
    // system's substitute where Arial is missing); the point size grows with
    // the picture's larger side, from 12 below 120 pixels to 64 from 1024
    // and 128 above 4096. An empty label or picture gives the copy unchanged.
    static QPixmap WaterMark(const QString& label, const QPixmap& picture);
    // The label's point size for a picture whose larger side is side pixels.
    static int WaterMarkPointSize(int side);
};
