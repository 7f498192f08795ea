-- MakeProbe: a table that makes item properties past any bound. At the
-- session's start it makes an item with a property of 4,096 strings, then
-- each frame fills WRITES_PER_FRAME cells with 60,000-character strings, on
-- a new property once one is full, until a write is refused or CEILING_MIB
-- were made. Then it deletes the item and makes and fills one cell anew.

PROBE_SCENE = 52
WRITES_PER_FRAME = 40
CEILING_MIB = 320
CELLS = 4096
BIG = string.rep("m", 60000)
-- What a cell's string holds in memory: two bytes a character.
CELL_BYTES = 2 * string.len(BIG)

ITEM = 0
PROPERTY = 0
PROPERTIES = 0
INDEX = CELLS
MADE = 0
DONE = false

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

function TFrameUpdate()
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
