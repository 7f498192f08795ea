#pragma once

#include <QRect>
#include <QString>

#include <optional>

#include "zek/C_ZEKResource.h"
#include "zek/ZEKInstance.h"

class C_TResourceImage;
struct lua_State;

// The script handle of an image of the resource table ("Bitmap"). It owns
// nothing of the picture: its initialisers ask the table for an image and
// wrap it. Without an image every query answers its neutral value; a refused
// or failed initialiser is logged and leaves the bitmap as it was.
class C_ZEKBitmap : public C_ZEKResource, public ZEK::Tracked
{
public:
    // 0, or an id the table does not hold, gives a bitmap without image.
    explicit C_ZEKBitmap(int id);
    explicit C_ZEKBitmap(I_TResource* resource)
        : C_ZEKResource(resource)
    {
    }

    // location is one of "TPackage", "TRemote", "TLibraries", "TThemes",
    // "TLocal", "TCache"; any other text does nothing.
    void Initialize(const QString& name, const QString& location, const QString& file, bool mipmap, bool tiling);
    void InitializeRound(const QString& name, const QString& location, const QString& file, bool mipmap, int rounding);
    void InitSubBitmap(C_ZEKBitmap* parent, int x, int y, int width, int height, QString& name);
    void InitPatch9Bitmap(C_ZEKBitmap* parent, int x, int y, int width, int height, QString& name, int centreX,
                          int centreY, int centreWidth, int centreHeight);

    virtual int GetWidth();
    virtual int GetHeight();
    bool IsSubImage();
    // The portion of the picture the image shows, or none without image.
    std::optional<QRect> GetSubrect();
    // The 9-patch centre (all -1 when the image has none), or none.
    std::optional<QRect> GetPatch9();
    void DisableAlphaTest();
    QString GetFileName() const;

    static void RegisterZEKClass();

private:
    C_TResourceImage* Image() const;
    // The location code of a keyword, 0 for any other text.
    static int LocationCode(const QString& keyword);
    void CreateFromFile(const QString& name, const QString& location, const QString& file, bool mipmap, bool tiling,
                        int value1, int value2);
    // A portion of the parent's image, with a 9-patch centre (all -1: none).
    void CreatePortion(const char* caller, C_ZEKBitmap* parent, const QRect& portion, const QString& name,
                       const QRect& centre);
    static int LuaGetSubrect(lua_State* L);
    static int LuaGetPatch9(lua_State* L);
};

// "Bitmap" in the registration table.
void RegisterZEKBitmap();
