-- Shared helpers every package's state receives before its main script.
TSystem = TSystem or {}

-- Joins folder and file names with exactly one separator between them.
function TSystem.Path(folder, name)
    if folder == nil or folder == "" then
        return name
    end
    if string.sub(folder, -1) == "/" then
        return folder .. name
    end
    return folder .. "/" .. name
end
