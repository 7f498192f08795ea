#pragma once

#include <QPixmap>
#include <QString>

// The sink into which the item table's export pours one table's exportable
// content: the texts of notes and notebooks and one rendered image per
// exported page or diagram. Every call comes on the GUI thread, within one
// export, in any interleaving.
class I_TPDFExporter
{
public:
    virtual ~I_TPDFExporter() = default;
    // text: the note's or notebook's text; kind: the exported item's class;
    // title: the notebook's display title, or the name a sticky note's script
    // gave it; empty for other kinds and for an unnamed note.
    virtual void AddText(const QString& text, const QString& kind, const QString& title) = 0;
    // image: the rendered page or diagram, which the caller goes on using (an
    // exporter that needs it later keeps a copy); name: the document's or
    // diagram's display name; number: the page number from 1, or the
    // diagram's running number; kind: the page's class, empty for a diagram.
    virtual void Addimage(QPixmap& image, const QString& name, int number, const QString& kind) = 0;
    // The table whose items are exported.
    virtual unsigned char GetTable() = 0;
    // Where a document of several pages gets a PDF of its own, ending with a
    // folder separator; empty for the day's export folder.
    virtual QString DocumentsFolder() const { return QString(); }
};
