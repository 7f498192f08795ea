#pragma once

#include "resources/I_ResourceContentProvider.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

class C_TDllRemoteControl;
class I_TResourceManager;
class S_TAskTexture;
class S_TDispatchMessage;
class S_TReceiveTexture;
class S_TSplittedTextureBuffer;

// The content provider of image streams (screen sharing, plug-in image
// sources). The producing client hands it each new picture; it compares it
// with the picture sent before, sends the 64 x 64 tiles that changed, each as
// PNG or JPEG whichever its estimate finds smaller, or the whole picture when
// too much changed, the size changed or the picture is forced; one message
// per stream is in flight until the file server acknowledges it (156). The
// other clients paint the tiles into their copy and hand it to the stream
// resource.
//
// Tiles: W / 64 columns and H / 64 rows, the last column and row absorbing
// the remainder, numbered down each column (column x rows + row); a picture
// under 64 pixels wide or high has none.
//
// It owns the remote control offered to an outside plug-in, which hears the
// received pictures of the stream it controls and the stop notices (dispatch
// 3, the stream's id in decimal) that name it.
//
// Threads: new pictures come on the producer's thread, messages on the GUI
// thread; m_mutex guards every per-stream state and the ready list.
class C_TResourceStreamImageProvider : public I_ResourceContentProvider
{
public:
    static constexpr int kTile = 64;
    static constexpr int kMaxSide = 4096;
    static constexpr unsigned char kFormatJpeg = 1;
    static constexpr unsigned char kFormatPng = 2;
    // Change counter values: above kHeavyChange with enough JPEG wholes the
    // stream goes to reduced colour; it never rises above kMaxChange + 1.
    static constexpr int kHeavyChange = 9;
    static constexpr int kMaxChange = 17;
    static constexpr int kJpegWholesForReduced = 10;

    explicit C_TResourceStreamImageProvider(I_TResourceManager* resources = nullptr);
    ~C_TResourceStreamImageProvider() override;
    C_TResourceStreamImageProvider(const C_TResourceStreamImageProvider&) = delete;
    C_TResourceStreamImageProvider& operator=(const C_TResourceStreamImageProvider&) = delete;

    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TImageStream; }
    void ReceiveMessage(S_TMessage* message) override;
    bool HaveResource(unsigned int id) override;
    void FreeResource(unsigned int id) override;
    unsigned int GetNbResource() override;

    // Asks the room for the whole picture of that stream (155).
    virtual bool AskResource(unsigned int id);

    // A new picture of stream resId, on the producer's thread: scaled to at
    // most 4096 x 4096 (width and height get the size used), sent as needed
    // and shown on the producer's own board. False only without the resource.
    virtual bool UpdateStreamFromImage(unsigned int resId, const QImage& picture, unsigned int& width,
                                       unsigned int& height, bool force);
    // Decides what to send and sends it; rects gets what was sent.
    bool UpdateExistingTexture(unsigned int resId, QImage picture, QList<QRect>& rects, bool force);

    // The tiles of picture that differ from the stored picture of resId (same
    // size), sampling one pixel of every 2 x 2 block in a phase that turns
    // with each call; full when more than a third of the tiles changed (the
    // list is then incomplete).
    QList<int> GetChangedIndex(unsigned int resId, const QImage& picture, bool& full);

    // The estimated size of a JPEG of width x height pixels at quality.
    static double EstimatedJpegSize(int quality, unsigned width, unsigned height)
    {
        const double pixels = static_cast<double>(width) * height;
        return (quality / 17.76 * std::pow(pixels, 0.81) + 204800.0 / pixels) * 4.0 / 3.0;
    }
    // Whether a width × height picture whose PNG takes pngSize bytes is
    // smaller as PNG than the estimated JPEG at quality (also true for an
    // empty picture).
    static bool IsFormatPngGood(int quality, unsigned width, unsigned height, unsigned long long pngSize)
    {
        if (width == 0 || height == 0)
            return true;
        return EstimatedJpegSize(quality, width, height) > static_cast<double>(pngSize);
    }
    // The rectangle of tile index in a width x height picture cut at split.
    static QRect TileRect(int index, int width, int height, int split);

    C_TDllRemoteControl* RemoteControl() const { return m_remoteControl.get(); }

    // For the tests and the developer tools.
    bool IsReducedColour(unsigned int resId);
    int ChangeCounter(unsigned int resId);
    int JpegCounter(unsigned int resId);
    QImage StoredPicture(unsigned int resId);

private:
    struct S_TStream
    {
        QImage picture;
        int changes = 0;
        int jpegs = 0;
        bool reduced = false;
    };

    void RetTextureBuffer(const S_TSplittedTextureBuffer* message);
    void RetAskTexture(const S_TAskTexture* message);
    void RetReceiveTexture(const S_TReceiveTexture* message);
    void RetStreamInfo(const S_TDispatchMessage* message);
    // Sends the stored picture of resId whole; under m_mutex.
    void SendFullTextureLocked(unsigned int resId, bool force);
    // The image stream of that id held by the table, under the table's lock.
    bool UploadedStream(unsigned int resId);
    void ShowOnStream(unsigned int resId, const QImage& picture, const QList<QRect>& rects);
    static bool Send(S_TMessage* message);

    I_TResourceManager* const m_resources;
    std::unique_ptr<C_TDllRemoteControl> m_remoteControl;
    std::mutex m_mutex;
    std::map<unsigned int, S_TStream> m_streams;
    QList<unsigned int> m_ready;
};
