#pragma once

#include <QString>

#include "utils/I_TSerialize.h"

class I_TItem;

// A typed item property: an array of integers, floats, booleans or strings
// under a 16-bit id. Property bytes: u16 type, u16 element count, then the
// elements (integer and float 4 bytes, bool 1 byte, string u16 UTF-8 length
// and the bytes).
class I_TProperty : public I_TSerialize
{
public:
    // TDouble holds single-precision floats; the names are the script words.
    enum ePropertyType : int
    {
        TLong = 1,
        TDouble = 2,
        TBool = 3,
        TString = 4
    };

    I_TProperty* Clone() const override = 0;
    ~I_TProperty() override = default;

    virtual ePropertyType GetType() const = 0;
    virtual unsigned short GetSize() const = 0;
    virtual void SetID(unsigned short id) = 0;
    virtual unsigned short GetID() const = 0;
    virtual I_TItem* GetItem() const = 0;
    virtual bool IsLocal() const = 0;
    virtual bool IsSynchronised() const = 0;
    virtual bool ResizeProperty(unsigned int size) = 0;
    virtual bool SetPropertyValue(int index, int value, bool quiet) = 0;
    virtual bool SetPropertyValue(int index, bool value, bool quiet) = 0;
    virtual bool SetPropertyValue(int index, float value, bool quiet) = 0;
    virtual bool SetPropertyValue(int index, const QString& value, bool quiet) = 0;
    virtual bool GetPropertyValue(int index, int* out) const = 0;
    virtual bool GetPropertyValue(int index, bool* out) const = 0;
    virtual bool GetPropertyValue(int index, float* out) const = 0;
    virtual bool GetPropertyValue(int index, QString* out) const = 0;
    virtual void Dump(QString& out) const = 0;
    virtual bool Same(const I_TProperty* other) const = 0;
    virtual I_TProperty* Clone(I_TItem* item) const = 0;
    // Whether the string at index is value (a null element is the empty
    // text, as a read gives it). Text shared with value answers without
    // comparing characters or copying: callers that keep what they read
    // check it again cheaply.
    virtual bool HoldsString(int index, const QString& value) const = 0;
};

// Built-in property ids. Dumps and GetPropertyName show the registry's names;
// the ids without one there (7, 14, 41, 42, 46, 70, 90 to 95) show as
// USER_PROPERTY_ followed by the id.
enum e_TPropertyID : unsigned short
{
    PROPERTY_FLAG = 0,
    PROPERTY_POSITION_VALUE = 1,
    PROPERTY_POSITION_DOCK = 2,
    PROPERTY_POSITION_MARGIN = 3,
    PROPERTY_RESSOURCE_TYPE = 4,
    PROPERTY_RESSOURCE_VALUE = 5,
    PROPERTY_RESSOURCE_INDEX = 6,
    PROPERTY_PEN_WIDTH = 7,
    PROPERTY_SIZE_VALUE = 8,
    PROPERTY_ORIGIN_POSITION = 9,
    PROPERTY_RESSOURCE_PRIVATE_VALUE = 10,
    PROPERTY_RESSOURCE_HIGHLIGHT_VALUE = 11,
    PROPERTY_TYPE = 12,
    PROPERTY_ORIGIN_SIZE = 14,
    PROPERTY_TEXT_FONT_NAME = 15,
    PROPERTY_TEXT_ITALIC = 16,
    PROPERTY_TEXT_UNDERLINE = 17,
    PROPERTY_TEXT_ALIGN = 18,
    PROPERTY_COLOR = 19,
    PROPERTY_RENDERERVIEW_SIZE = 20,
    PROPERTY_RENDERERVIEW_FULLSCREEN = 21,
    PROPERTY_RENDERERVIEW_SHOWCURSOR = 22,
    PROPERTY_TEXT_WORDWRAP = 23,
    PROPERTY_SCENE_VISIBLE = 24,
    PROPERTY_SCENE_ENABLE = 25,
    PROPERTY_SCENE_INTERACTIVE = 26,
    PROPERTY_SCENE_FIXE = 27,
    PROPERTY_CLIC_CALLBACK = 28,
    PROPERTY_ROOM_KEY = 30,
    PROPERTY_ROOM_MAX_USER = 31,
    PROPERTY_ROOM_NB_USER = 32,
    PROPERTY_ROOM_CURRENT_USER_ID = 33,
    PROPERTY_ROOM_REMAINING_TIME = 34,
    PROPERTY_ROOM_NAME = 35,
    PROPERTY_SLOT_STATUS = 36,
    PROPERTY_NETWORK_STATUS = 37,
    PROPERTY_TEXT_BOLD = 39,
    PROPERTY_REFERENCES_FOR_ALL = 40,
    PROPERTY_TEXT_HIGHLIGHT_COLOR = 41,
    PROPERTY_TEXT_RANGE = 42,
    PROPERTY_HAS_CHANGED = 45,
    PROPERTY_MAGNET_STEP = 46,
    PROPERTY_CHAT_MESSAGE = 50,
    PROPERTY_CHAT_RECEIVER = 51,
    PROPERTY_CHAT_SENDER = 52,
    PROPERTY_SOUND_DIMENSION = 53,
    PROPERTY_SOUND_PLAY = 54,
    PROPERTY_SOUND_LOOP = 55,
    PROPERTY_SOUND_STATUS = 56,
    PROPERTY_VIDEO_PLAY = 57,
    PROPERTY_VIDEO_STATUS = 58,
    PROPERTY_VIDEO_LOOP = 59,
    PROPERTY_USER_ID = 60,
    PROPERTY_USER_NAME = 61,
    PROPERTY_USER_COLOR = 62,
    PROPERTY_USER_IS_OWNER = 63,
    PROPERTY_USER_IS_MASTER = 64,
    PROPERTY_USER_LISTEN_ZONE = 65,
    PROPERTY_USER_TALK_ZONE = 66,
    PROPERTY_USER_WEBCAMID = 67,
    PROPERTY_USER_HANDUP = 68,
    PROPERTY_SPRITE_ADJUST_TO_BITMAP = 70,
    PROPERTY_LINE_POINTS = 90,
    PROPERTY_LINK_ANCHOR = 91,
    PROPERTY_LINK_START_ARROW = 92,
    PROPERTY_LINK_END_ARROW = 94,
    PROPERTY_LINK_ARROW_LENGTH = 95,
    PROPERTY_SPLINE = 100
};

// Item types: the kind of board item, chosen by its content kind
// (PROPERTY_RESSOURCE_TYPE), which also selects its scene object; the other
// types have none.
enum e_TItemType : unsigned char
{
    ITEM_TYPE_NONE = 0,
    ITEM_TYPE_SPRITE = 1,
    ITEM_TYPE_AUDIO = 2,
    ITEM_TYPE_VIDEO = 4,
    ITEM_TYPE_VIDEO_STREAM = 5,
    ITEM_TYPE_FILE = 6,
    ITEM_TYPE_IMAGE_STREAM = 7,
    ITEM_TYPE_TEXT = 9,
    ITEM_TYPE_LAYER = 10,
    ITEM_TYPE_SPLINE = 11,
    ITEM_TYPE_STABILINE = 12,
    ITEM_TYPE_LINK_LINE = 13
};

// Item flag bits, as the scripts number them: flag n lives in flag word n / 64,
// bit n mod 64.
enum e_TItemFlag : unsigned short
{
    FLAG_FOCUS = 0,
    FLAG_MOVE = 1,
    FLAG_ROTATE = 2,
    FLAG_CONTAINER = 3,
    FLAG_HIDE = 4,
    FLAG_DISABLE = 5,
    FLAG_RELEASE_ON_TOP = 6,
    FLAG_LINKABLE = 7,
    FLAG_HAND = 8,
    FLAG_NO_SCALE_RENDER = 9,
    FLAG_PRIVATE_ZONE = 10,
    FLAG_KEEP_OWNERSHIP = 11,
    FLAG_SHADOW = 12,
    FLAG_3D_ISO = 14,
    FLAG_NOT_SAVEABLE = 15,
    FLAG_NO_ROTATE_RENDER = 16,
    FLAG_HIDING_ZONE = 17,
    FLAG_LINK_TARGET = 18,
    FLAG_NO_SCALE_ANNOTATION = 19,
    FLAG_PINNED = 20,
    FLAG_SORT_X = 21,
    FLAG_CUSTOM = 32
};
