#pragma once

#include <QPointF>
#include <QString>
#include <QUrl>

class QDragEnterEvent;
class QDropEvent;
class QImage;
class QMimeData;

// The drop handler: documents dropped on the board and their conversion.
// Converts nothing today: no document is taken from a drop.
class C_TDropfile
{
public:
    virtual ~C_TDropfile() = default;

    // Forgets the document shown by that item (pending conversions dropped,
    // a running converter stopped).
    virtual void DeleteDocument(unsigned int /*itemID*/) {}

    // A script's document taken in like a dropped file, with four numbers
    // (position and size) kept with it.
    virtual void DeployFile(const QString& /*path*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}

    // A picture placed on the table as a new shared image, as if the user
    // had dropped it; the flag goes to the script that makes its item.
    virtual void NewImage(const QImage& /*image*/, bool /*flag*/) {}

    // One local file taken in as if dropped at pos (without a position at
    // (0, 0)), and one remote link to download; origin marks a file the
    // local user brings.
    virtual void Newfile(const QString& /*path*/, bool /*origin*/, QPointF /*pos*/) {}
    virtual void NewFileToDownload(const QUrl& /*url*/) {}

    // Data offered as a drop at a board position (a paste offers the
    // clipboard at (0, 0)); true when taken, and then nobody else sees it.
    virtual bool NewData(const QMimeData* /*data*/, const QPointF& /*position*/) { return false; }

    // A drag entering the board widget, and a drop on it.
    virtual void dragEnterEvent(QDragEnterEvent* /*event*/) {}
    virtual void dropEvent(QDropEvent* /*event*/) {}
};
