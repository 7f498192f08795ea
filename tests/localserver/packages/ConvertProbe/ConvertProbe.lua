-- ConvertProbe: a table that puts a spreadsheet of its own ("table.csv",
-- 1,500 rows) on the board a few frames into its session, as any package
-- may, with no person involved: the client converts it with the office
-- converter.

PROBE_SCENE = 52
PROBE_FRAMES = 0
DOCUMENT_FRAME = 10

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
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
    TLog("ConvertProbe > session started")
    return true
end

function TFrameUpdate()
    PROBE_FRAMES = PROBE_FRAMES + 1
    if PROBE_FRAMES == DOCUMENT_FRAME then
        ZEK.Sys.NewDocument("table.csv", 100, 100, 400, 300)
        TLog("ConvertProbe > document asked")
    end
    return true
end

-- The spreadsheet goes to the converter, not to a workbook of the script's.
function TCheckExcelFile(path)
    return false
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
