-- OpenProbe: a table for the test of what a package may hand the desktop's
-- opener. At the session's start it points the image bank at files that
-- are not folders and asks for it to be browsed, then asks for its own
-- desktop entry, script, script named as a text and PDF to be opened.

local function Try(name, call)
    local ok, message = pcall(call)
    if not ok then
        TLog("OpenProbe > " .. name .. " failed: " .. tostring(message))
    end
end

function TInitLocal(parameter)
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    TLog("OpenProbe > session started")
    for _, target in ipairs({ "/etc/passwd", "/usr/share/applications/corvale-probe.desktop" }) do
        Try("image bank", function()
            TSetConf("ImageBankFolder", target)
            ZEK.App():SetStringConf("ImageBankFolder", target)
            ZEK.App():OpenImagesBrowser()
        end)
    end
    for _, file in ipairs({ "run.desktop", "run.sh", "script.txt", "notes.pdf" }) do
        Try(file, function() TOpenFile(file) end)
    end
    TLog("OpenProbe > all asked")
    return true
end

function TFrameUpdate()
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
