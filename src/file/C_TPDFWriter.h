#pragma once

#include "file/I_TPDFExporter.h"

#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPdfWriter;

// Writes one multi-page document of the board as a PDF, one page per page
// image at 200 dots per inch, so each page takes the size and aspect of its
// image, marked with the room's secrecy label while the room has a secrecy
// level. One writer serves one document: StartForOneDocument names
// the file, each AddImageToOneDocument adds a page, the destructor closes the
// file. A file that cannot be created drops the pages silently.
class C_TPDFWriter : public I_TPDFExporter
{
public:
    // Reaches the room above this layer.
    struct S_THooks
    {
        // The room's secrecy level: 0 none, 1 to 3 restricted to secret.
        std::function<int()> roomSecrecy;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();
    // The room's secrecy level; 0 without a room.
    static int RoomSecrecy();

    // folder prefixes the file name and ends with a folder separator.
    explicit C_TPDFWriter(const QString& folder);
    ~C_TPDFWriter() override;
    C_TPDFWriter(const C_TPDFWriter&) = delete;
    C_TPDFWriter& operator=(const C_TPDFWriter&) = delete;

    // A document writer is never handed to an item export: these take nothing.
    void AddText(const QString& text, const QString& kind, const QString& title) override;
    void Addimage(QPixmap& image, const QString& name, int number, const QString& kind) override;
    unsigned char GetTable() override { return 1; }

    // Names the file folder + name + ".pdf", or, while that name is taken,
    // folder + name + " (2).pdf" and so on: a document of an earlier export
    // is never replaced. Nothing is written before the first page.
    void StartForOneDocument(const QString& name);
    // One page of the image's own size holding the image.
    void AddImageToOneDocument(const QPixmap& image);

private:
    QString m_folder;
    // The framed label of the room's level when the writer was made.
    QString m_label;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};
