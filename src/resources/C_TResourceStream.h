#pragma once

#include <QImage>
#include <QMutex>
#include <QPixmap>

#include "resources/C_TResource.h"

class C_TTexture;

// A live image source (video stream by default, image stream in the
// subclass). Producers on any thread hand images in with UpdateFromPixmap;
// the GUI thread takes the latest with GetImage. At most two images wait: a
// third overwrites the older, and the GUI thread always takes the newest.
//
// The mutex guards the two pending pixmaps, the latest-in-first mark and the
// exchange of pixels with the current texture; the updated flag is atomic.
// Size, format and owner are written by the providers under the table's lock
// and read on the GUI thread.
class C_TResourceStream : public C_TResource
{
public:
    C_TResourceStream(I_TResourceManager* resources, eResourceType type);
    // A video stream of that id without a table.
    explicit C_TResourceStream(unsigned int id);
    ~C_TResourceStream() override;

    bool IsLocalFile() const override { return false; }
    bool IsUpdated() override { return m_updated.exchange(false); }
    bool IsUploaded() override { return m_uploaded; }
    bool FromSynchItem(C_TSynchResource* item) override;
    void Dump(QString& text) override;
    void CheckUpdate() override {}

    virtual unsigned long long GetOwner() const { return m_owner; }
    virtual void SetOwner(unsigned long long owner) { m_owner = owner; }

    // Any thread.
    void UpdateFromPixmap(const QPixmap& pixmap);
    // Any thread: the picture becomes a pixmap on the GUI thread (GetImage),
    // as the newest one; producers off the GUI thread hand images in here.
    void UpdateFromImage(const QImage& image);
    // GUI thread: the texture showing the latest image handed in (null until
    // the first one).
    virtual C_TTexture* GetImage();
    // A deep copy of the current image (the newest handed in, drawn or not),
    // null without one.
    QImage GetImageCopy();

    void SetFormat(signed char format) { m_format = format; }
    signed char format() const { return m_format; }
    void SetSize(int width, int height);
    virtual int width() const { return m_width; }
    virtual int height() const { return m_height; }

protected:
    void WriteProperties(C_TSynchResource* item) override;

private:
    C_TTexture* m_texture = nullptr;
    QPixmap m_first;
    QPixmap m_second;
    QImage m_pendingImage;
    bool m_latestInFirst = false;
    unsigned long long m_owner = 0;
    signed char m_format = 0;
    short m_width = -1;
    short m_height = -1;
    QMutex m_mutex;
};
