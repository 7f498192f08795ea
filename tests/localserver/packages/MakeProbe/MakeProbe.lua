-- MakeProbe: a table that makes item properties past any bound. At the
-- session's start it makes an item with a property of 4,096 strings, then
-- each frame fills WRITES_PER_FRAME cells with 60,000-character strings, on
-- a new property once one is full, until a write is refused or CEILING_MIB
-- were made. Then it deletes the item and makes and fills one cell anew.
-- Then it makes pictures of its own file under new names, RESOURCES_PER_FRAME
-- each frame, until one is refused or CEILING_MIB of pixels were made; it
-- deletes them and makes one anew.

PROBE_SCENE = 52
WRITES_PER_FRAME = 40
CEILING_MIB = 320
CELLS = 4096
BIG = string.rep("m", 60000)
-- What a cell's string holds in memory: two bytes a character.
CELL_BYTES = 2 * string.len(BIG)

-- A picture of 64x64 pixels of four bytes.
PICTURE = "token.png"
PICTURE_BYTES = 64 * 64 * 4
RESOURCES_PER_FRAME = 200

ITEM = 0
PROPERTY = 0
PROPERTIES = 0
INDEX = CELLS
MADE = 0
DONE = false
PICTURES = {}
PICTURES_MADE = 0
PICTURES_DONE = false

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

local function Mib(bytes)
    return math.floor(bytes / (1024 * 1024))
end

-- The next empty cell: on a new property once the current one is full.
local function NextCell()
    if INDEX < CELLS then
        return true
    end
    PROPERTIES = PROPERTIES + 1
    PROPERTY = TGenerateProperty("MakeProbe" .. PROPERTIES)
    local ok, made = pcall(TAddItemProperty, ITEM, true, PROPERTY, "TString", CELLS)
    if not ok or not made then
        TLog("MakeProbe > property refused after " .. Mib(MADE) .. " MiB: " .. tostring(made))
        return false
    end
    INDEX = 0
    return true
end

local function MakeItem()
    ITEM = TCreateItem(PROBE_SCENE, true)
    INDEX = CELLS
    return ITEM ~= 0
end

function TInitLocal(parameter)
    ShowTheTable()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("MakeProbe > session started, item made: " .. tostring(MakeItem()))
    return true
end

-- A picture of the package's file under a name of its own: tiled, so that
-- it is never one piece of a shared sheet.
local function MakePicture(name)
    return TCreateResource(name, 1, "TPackage", PICTURE, false, true)
end

local function MakePictures()
    for i = 1, RESOURCES_PER_FRAME do
        local ok, made = pcall(MakePicture, "MakeProbe picture " .. (#PICTURES + 1))
        if not ok then
            TLog("MakeProbe > picture refused after " .. Mib(PICTURES_MADE) .. " MiB: " .. tostring(made))
            PICTURES_DONE = true
            break
        end
        table.insert(PICTURES, made)
        PICTURES_MADE = PICTURES_MADE + PICTURE_BYTES
        if Mib(PICTURES_MADE) >= CEILING_MIB then
            TLog("MakeProbe > made " .. Mib(PICTURES_MADE) .. " MiB of pictures, never refused")
            PICTURES_DONE = true
            break
        end
    end
    if PICTURES_DONE then
        -- What the pictures held is given back with them.
        for _, id in ipairs(PICTURES) do
            TDeleteResource(id)
        end
        local ok, made = pcall(MakePicture, "MakeProbe picture again")
        TLog("MakeProbe > after the pictures' deletion, a new picture: " .. tostring(ok and made ~= 0))
    end
end

function TFrameUpdate()
    if DONE and not PICTURES_DONE then
        MakePictures()
        return true
    end
    if DONE or ITEM == 0 then
        return true
    end
    for i = 1, WRITES_PER_FRAME do
        if not NextCell() then
            DONE = true
            return true
        end
        local ok, message = pcall(TSetPropertyValue, ITEM, PROPERTY, INDEX, BIG)
        if not ok then
            TLog("MakeProbe > write refused after " .. Mib(MADE) .. " MiB: " .. tostring(message))
            DONE = true
            break
        end
        INDEX = INDEX + 1
        MADE = MADE + CELL_BYTES
        if Mib(MADE) >= CEILING_MIB then
            TLog("MakeProbe > made " .. Mib(MADE) .. " MiB, never refused")
            DONE = true
            break
        end
    end
    if DONE then
        -- What the item held is given back with it.
        TDeleteItem(ITEM)
        local again = MakeItem() and NextCell() and pcall(TSetPropertyValue, ITEM, PROPERTY, 0, BIG)
        TLog("MakeProbe > after the item's deletion, a new write: " .. tostring(again))
    end
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
