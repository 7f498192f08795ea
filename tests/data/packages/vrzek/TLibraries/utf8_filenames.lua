-- Folder names for the scripts' file functions: UTF-8 already.
function convertFromUtf8(text)
    return text
end
