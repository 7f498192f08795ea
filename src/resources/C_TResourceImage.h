#pragma once

#include <QColor>
#include <QString>

#include "resources/C_TResourceLocalFile.h"

class C_TBitMask;
class C_TTexture;
class QByteArray;
class QImage;
class QPixmap;

// A bitmap resource: a texture and its hit mask, from its file, from encoded
// bytes received from another participant (a quarter-size version first, the
// full resolution later), or from an image handed in. A sub-image is a
// rectangle (portion) of its top image's texture and never loads anything of
// its own. Images also carry a nine-patch centre, a corner radius, mipmap and
// tiling marks and a tint colour.
//
// Portion and centre are signed 16-bit with -1 for unknown; the unsigned
// getters the renderers read answer 0 for an unknown value. GUI thread, but
// for Save, which the save threads run on their clones (a clone shares its
// source's texture).
class C_TResourceImage : public C_TResourceLocalFile
{
public:
    // The file name shown for a missing "#empty#" image.
    static const QString kFallbackImage;
    static const QString kEmptyPath;
    // Larger images get no mask or mipmaps and fail to load from files.
    static constexpr int kMaxImageSide = 4096;
    // Encoded bytes announcing more than this a side are never decoded.
    static constexpr int kMaxReceivedSide = 16384;
    static constexpr int kMaxReceivedLowResSide = 4096;

    C_TResourceImage(I_TResourceManager* resources, eResourceLocation location);
    // A sub-image of parent (or of parent's top image).
    C_TResourceImage(I_TResourceManager* resources, C_TResourceImage* parent);
    // A local image of that id without a table.
    explicit C_TResourceImage(unsigned int id);
    ~C_TResourceImage() override;

    bool NeedUpdate() const override;
    bool NeedUpload() const override;
    bool IsUpdated() override;
    bool toUpload(bool upload) override;
    bool IsUploaded() override;
    void CheckUpdate() override;
    void CopyChildrenInfo(I_TResource* copy) override;
    bool FromSynchItem(C_TSynchResource* item) override;

    void LoadRessource();
    void LoadRessourceFromImgBuffer(const QByteArray& bytes, bool full);
    void CheckFormatAndUpload();
    void ChangeImage(const QImage& image);
    // Nobody could send the picture: the image shows a grey box with a red
    // cross that says so, in its own size, until the picture comes after
    // all. An image that shows something already keeps it.
    void ShowNotLoaded();
    bool ShowsNotLoaded() const { return Top()->m_notLoaded; }
    // The words the box says.
    static QString NotLoadedCaption();
    bool Unload();
    // Copies or encodes the picture into the folder; false when its file
    // could not be written whole (a full disk among the reasons).
    bool Save(const QString& folder);
    void SetColor(const QColor& colour, bool overlay);
    virtual QColor GetColor() const { return m_colour; }
    void CreateMipmaps();

    // The top image's texture and mask, loaded on first use.
    virtual C_TTexture* GetImage();
    virtual C_TBitMask* GetAlpha();
    void UpdateAlpha(int x, int y, int w, int h);

    void SetPortion(int x, int y, int w, int h);
    void SetSize(int w, int h);
    virtual unsigned short x() const;
    virtual unsigned short y() const;
    // Runs LoadRessource first while the size is unknown.
    virtual unsigned short width() const;
    virtual unsigned short height() const;
    void Set9PatchCenter(int x, int y, int w, int h);
    virtual unsigned short x9() const;
    virtual unsigned short y9() const;
    virtual unsigned short width9() const;
    virtual unsigned short height9() const;
    virtual bool is9Patch() const { return m_x9 != -1; }
    virtual bool isPortion() const { return m_root != nullptr || is9Patch(); }
    void SetMipmap(bool mipmap) { m_mipmap = mipmap; }
    bool hasMipmap() const { return m_mipmap; }
    void SetTiling(bool tiling) { m_tiling = tiling; }
    virtual bool isTiling() const { return m_tiling; }
    // Marks this image and every image up to the top as seen.
    virtual void See();
    bool HasBeenSeen() const;

    void SetRadius(int radius) { m_radius = static_cast<short>(radius); }
    int GetRadius() const { return m_radius; }
    void SetNoHitMask(bool none) { m_noHitMask = none; }
    bool IsLowResolution() const { return m_lowRes; }
    bool HasLoadFailed() const { return m_loadFailed; }
    C_TResourceImage* GetRoot() const { return m_root; }
    // The image whose texture this one shows (itself without a root).
    C_TResourceImage* Top() { return m_root ? m_root : this; }
    const C_TResourceImage* Top() const { return m_root ? m_root : this; }
    // Signed portion and centre fields (-1: unknown or none).
    int PortionX() const { return m_x; }
    int PortionY() const { return m_y; }
    int PortionWidth() const { return m_width; }
    int PortionHeight() const { return m_height; }

protected:
    void WriteProperties(C_TSynchResource* item) override;
    // Rounds the pixmap's corners (roundness 0 to 99 relative to each side,
    // lowered to half the shorter side); answers the radius used.
    static int RoundCorners(QPixmap& pixmap, int radius);

    C_TTexture* m_texture = nullptr;
    C_TBitMask* m_mask = nullptr;
    C_TResourceImage* m_root = nullptr;
    short m_x = 0;
    short m_y = 0;
    short m_width = -1;
    short m_height = -1;
    short m_x9 = -1;
    short m_y9 = -1;
    short m_width9 = -1;
    short m_height9 = -1;
    short m_radius = 0;
    bool m_mipmap = false;
    bool m_tiling = false;
    bool m_lowRes = false;
    bool m_loadFailed = false;
    bool m_noHitMask = false;
    bool m_seen = false;
    // The texture is the box that says the picture could not be loaded.
    bool m_notLoaded = false;
    QColor m_colour;
};
